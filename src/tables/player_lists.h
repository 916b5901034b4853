// The player lists of the names and netto pages.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// TablePlayerOverview: the list's order.
enum PlayerListType : int { kListByName = 1, kListByNetto = 2 };

// The players on one page of a list written in pages.
inline constexpr int kListPageRows = 300;

// The players with statistics in three columns with links to their pages
// (PlayerListType): the first statPlayers, and the compactPlayers after
// them, but no hidden player. With `rows` above 0 only the players of page
// `page` of the list (`rows` a page) are shown. Changes state: re-sorts the
// first statPlayers of the array (by name or by netto) and sets plLink of
// every listed player; the players after them keep their places.
void TablePlayerOverview(std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players, int type, int page = 0,
                         int rows = 0);
// One column of a list: positions start .. start + count - 1, filler rows past
// statPlayers. Changes state: sets plLink of every listed player.
void TablePlayerQuickFinder(std::FILE* out, int start, int count, pathSet& paths, glblInfo& g, PlayerList& players,
                            int linkMode);
// The players that the lists show (with a page of either kind, not hidden).
int listedPlayerCount(const glblInfo& g, const PlayerList& players);
// The pages of a list of `rows` players a page (at least 1).
int listPageCount(const glblInfo& g, const PlayerList& players, int rows);
// The name of page `page` (0 the first) of a list whose first page is
// `first` ("ZedoStatsPlayerNames.html", then "ZedoStatsPlayerNames-2.html").
std::string listPageName(const std::string& first, int page);
// The links between the pages of a list of `rows` players a page, the page
// `page` marked as the current one; nothing for a list of one page.
void PlayerListPageLinks(std::FILE* out, const std::string& firstLink, const glblInfo& g, const PlayerList& players,
                         int page, int rows);

}  // namespace zedo
