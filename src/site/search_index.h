// The search's own index: every player a visitor can look for, with the
// address of their page and a few figures, in a small script file beside the
// pages that the search box loads when it is first used (never with a page).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "model/records.h"

namespace zedo {

// The index's file name, relative to the site's folder.
inline constexpr const char* kSearchIndexName = "search-index.js";

// The line that tells a page's script where the index is.
void SearchIndexMeta(std::FILE* out);
// Whether the site's templates name the index (the keyword SearchIndex in a
// page's template, the compact player page's included).
bool siteHasSearchIndex(const pathSet& paths);
// The index's text: "window.zedoSearch=" and a JSON object whose "players"
// holds one array per player who is not hidden, in player-number order:
// [name, page address or null, frags, deaths, suicides, netto to one
// decimal, last day seen "YYYY-MM-DD" or null]. ASCII alone (names as \u
// escapes of their Latin-1 bytes).
std::string searchIndexText(const pathSet& paths, const glblInfo& g, const PlayerList& players);
// The same text, piece by piece to `emit` (on the calling thread), its
// players' arrays formatted in blocks on up to `threads` threads; the text is
// the same for every number of threads.
void writeSearchIndex(const pathSet& paths, const glblInfo& g, const PlayerList& players,
                      const std::function<void(std::string_view)>& emit, int threads = 1);

}  // namespace zedo
