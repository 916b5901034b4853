// The match pages and their scoreboards as data, expanded into memory on the
// run's threads. A finished match's page never changes, so a page whose
// bytes are those written before (the folder's list of the pages written,
// with a checksum of each) is not written again: a run over a year of
// matches writes the few new ones.
#pragma once

#include "model/records.h"
#include "site/pages.h"

namespace zedo {

// The list of the match files written, beside them: "SUM NAME" a line.
inline constexpr const char* kMatchListName = "matches/written.txt";

// Writes the page of each match of g.matches from `templateName` and its
// scoreboard (.json) where its bytes differ from those the list says were
// written, each staged in out.files with its "Writing" line; then, from the
// matches page's template where it is there, the matches page and each
// month's page (a month's where its bytes differ); then the new list. A
// page whose expansion fails is written the ordinary way, which reports.
void writeMatchPages(PageOutput& out, const std::string& templateName, pathSet& paths, const Settings& settings,
                     glblInfo& g, PlayerList& players, PageCursor& cursor);

}  // namespace zedo
