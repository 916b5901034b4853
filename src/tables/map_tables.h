// The tables of the maps (g.mapBoards): the list of every map for the main
// page, and the map page's summary, players, records and chart of play by
// hour. Each writes nothing when the run has no boards or `map` names no
// map.
#pragma once

#include <cstdio>
#include <string>

#include "model/records.h"

namespace zedo {

// The template of the map pages, named from the main page's
// ("headers/ZedoStatsMapHead.html"). The pages sit in the folder "maps/"
// below the site; their template sets the base of its links to the site's
// folder, so the tables write links as the main page does.
std::string mapTemplate(const pathSet& paths);

// The rows of the players' table on a map page: the top players by frags.
// Every player of the map is in the statistics data.
inline constexpr int kMapPlayersShown = 100;

// Every map with play, most incidents first (the lower map number among
// equals): its name linked to its page, matches, time played, frags.
void TableMapList(std::FILE* out, const glblInfo& g);
// The map's name, escaped, and a line end.
void MapName(std::FILE* out, const glblInfo& g, int map);
// Matches, time played, incidents, frags, suicides and players of the map.
void TableMapSummary(std::FILE* out, const glblInfo& g, int map);
// The top kMapPlayersShown players of the map: place, name (a link where
// the player has a page), frags, deaths, suicides, net and best spree.
void TableMapPlayers(std::FILE* out, const pathSet& paths, const glblInfo& g, int map);
// The map's records: the longest spree and the most kills in one match.
void TableMapRecords(std::FILE* out, const pathSet& paths, const glblInfo& g, int map);
// The map's incidents by the hour of the clock, each hour's share of them.
void ChartMapHours(std::FILE* out, const glblInfo& g, int map);
// The rows of the map's last matches.
inline constexpr int kMapMatchesShown = 10;
// The last kMapMatchesShown matches on the map, the newest first, each
// linked to its page: start, players, incidents, winner. Nothing where the
// site has no match pages (g.matches).
void TableMapMatches(std::FILE* out, const pathSet& paths, const glblInfo& g, int map);

}  // namespace zedo
