// The player pages on several threads at once, for a run with many of them.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "publish/transaction.h"

namespace zedo {

// The template of the compact player pages, beside the player page's
// ("...PlayerCompactHead.html"); the same for every period's site.
std::string compactPlayerTemplate(const pathSet& paths);
// Whether the players past MaxPlayers get a compact page: the setting leaves
// them on and the compact template is a regular file of the template folder.
bool compactPagesOn(const pathSet& paths, const Settings& settings);

// From this many player pages on, and with more than one thread, the pages
// are expanded on several threads at once.
inline constexpr int kSideBySidePages = 64;

// The player pages of the array's `positions` (in that order) from the
// template `templateName`, on `threads` threads, staged in `files`:
// helpers expand the template a few pages ahead, the calling thread takes
// the pages in order, checks each, shows its Writing line and sets
// cursor.curPlayer, and then a helper creates the page's temporary file and writes
// the text into it. So the console, the files and curPlayer are as one after
// the other, the console line before the file exists; only a failure to
// create or write a file that passed its check (a full disk) is told a few
// Writing lines later, but before the run ends. The pages are staged in
// order. A page that cannot be written ends the run as PlayerStatsPages
// says.
void playerPagesSideBySide(FileTransaction& files, const std::vector<int>& positions, const std::string& templateName,
                           int threads, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                           PageCursor& cursor);

}  // namespace zedo
