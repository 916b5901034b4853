// The tags of a page's head that make it shareable: the feed's link on every
// page, and on a player page the description of the player's figures and,
// with the site's address, the card that chats and social sites show.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The feed's <link rel="alternate"> (MetaFeedLink); nothing without the
// site's address.
void MetaFeedLink(std::FILE* out, const Settings& settings);

// The player page's sharing tags (MetaPlayerCard) for the player at
// `curPlayer`: og:description with the player's figures; with the site's
// address, for the whole log's site (`currentPeriod` -1), og:url and, with
// the cards on, og:image (absolute), its size and alternative text, and
// twitter:card.
void MetaPlayerCard(std::FILE* out, const pathSet& paths, const Settings& settings, const glblInfo& g,
                    const PlayerList& players, int curPlayer, int currentPeriod);

}  // namespace zedo
