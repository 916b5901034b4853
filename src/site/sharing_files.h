// The files that carry the site beyond its pages: the feed of the evenings
// (feed.atom), the chat post of the last one (discord.json) and the player
// cards, for the whole log's site when it has an address (set siteurl),
// staged in the run's transaction with the pages.
#pragma once

#include "model/records.h"
#include "site/pages.h"

namespace zedo {

// Writes and stages the feed, the chat post and (unless cards are off) the
// player cards; no line on the console. A period's site gets none. Without
// the site's address nothing is written, and when zo.cfg asks for the cards
// (set cards on), one line on standard error says so. A file that
// cannot be written ends the run with a line on standard error and Fatal{1}.
void SharingFiles(PageOutput& out, const pathSet& paths, const Settings& settings, const glblInfo& g,
                  const PlayerList& players, const PageCursor& cursor);

}  // namespace zedo
