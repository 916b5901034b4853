// The player pages on several threads at once, for a run with many of them.
#pragma once

#include "model/records.h"
#include "publish/transaction.h"

namespace zedo {

// From this many player pages on, and with more than one thread, the pages
// are expanded on several threads at once.
inline constexpr int kSideBySidePages = 64;

// The player pages [0, count) on `threads` threads, staged in `files`:
// helpers expand the template a few pages ahead, the calling thread takes
// the pages in order, checks each, shows its Writing line and sets
// cursor.curPlayer, and then a helper creates the page's temporary file and writes
// the text into it. So the console, the files and curPlayer are as one after
// the other, the console line before the file exists; only a failure to
// create or write a file that passed its check (a full disk) is told a few
// Writing lines later, but before the run ends. The pages are staged in
// order. A page that cannot be written ends the run as PlayerStatsPages
// says.
void playerPagesSideBySide(FileTransaction& files, int count, int threads, pathSet& paths, const Settings& settings,
                           glblInfo& g, PlayerList& players, PageCursor& cursor);

}  // namespace zedo
