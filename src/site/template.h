// Template expansion: a template copied to a page, its marker lines replaced
// by what their keywords write.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "model/records.h"

namespace zedo {

extern const std::array<const char*, 1> keyline;   // the marker that starts a keyword line
extern const std::array<const char*, 94> keylist;  // the template keywords, in matching order
// Copies the template `templateName` to `out` piece by piece, replacing each
// marker line by what its keyword writes. A template that cannot be opened
// or read prints its message and throws Fatal{1}.
void ReadHeaderInsertData(const std::string& templateName, std::FILE* out, pathSet& paths, const Settings& settings,
                          glblInfo& g, PlayerList& players, const PageCursor& cursor);
// The same from the template's bytes `text`, read by the caller once for
// many pages (`templateName` names it in the warnings).
void ExpandTemplateText(std::string_view text, const std::string& templateName, std::FILE* out, pathSet& paths,
                        const Settings& settings, glblInfo& g, PlayerList& players, const PageCursor& cursor);
// Whether the template `templateName` may be expanded for several players
// at once, each on a thread of its own: a readable regular file whose marker
// lines name only keywords that print nothing on the console and change no
// record (no player list, no unknown keyword).
bool expandsSideBySide(const std::string& templateName);
// Whether the template `templateName` has a marker line of the keyword
// `word` (false when it cannot be read).
bool hasKeyword(const std::string& templateName, std::string_view word);
// Whether the template `templateName` has a marker line of a keyword that
// shows the skill rating (false when it cannot be read: its page reports).
bool showsRating(const std::string& templateName);
// Writes what the keyword of the marker line `line` names (a console message
// for an unknown keyword). The player list keywords re-sort the players.
void KeyLineInterpretation(std::string_view line, std::FILE* out, pathSet& paths, const Settings& settings, glblInfo& g,
                           PlayerList& players, const PageCursor& cursor);

}  // namespace zedo
