// The player cards of a site: for each player with a page, the card and the
// signature beside the page (cardName, signatureName), drawn on the run's
// threads and staged in the run's transaction as data files. A card whose
// figures are those its file was drawn from (the hash kept in the file) is
// neither drawn nor written again.
#pragma once

#include "model/records.h"
#include "publish/transaction.h"

namespace zedo {

// Whether the run draws cards: the site has an address (set siteurl) and
// cards are not off.
bool cardsWanted(const Settings& settings);

// What PlayerCards did.
struct CardCount {
    int drawn = 0;  // players whose card and signature were drawn and staged
    int kept = 0;   // players whose files were left as they are
};

// The cards of the players of `players` with a page (the feats' hasPage), drawn on at
// most `threads` threads. A file that cannot be written ends the run with
// a line on standard error and Fatal{1}; a card that cairo cannot draw gets
// a warning and is left out.
CardCount PlayerCards(FileTransaction& files, const pathSet& paths, const Settings& settings, const glblInfo& g,
                      const PlayerList& players, int threads);

}  // namespace zedo
