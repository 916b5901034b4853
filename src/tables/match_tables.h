// The tables of the matches (g.matches): a match's page (its heading, its
// scoreboard, its records, the links to the matches before and after it),
// the last matches of the server and of a player, and the matches page with
// the matches by day. Every link is relative to the main page (the pages
// below it carry a <base> element). Each writes nothing when the run has no
// matches, or no match or player to show.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// The names of the match page's template, and of the matches page, its link
// and its template: the main page's with "Match" and "Matches" before
// "Head.html" and ".html" ("headers/ZedoStatsMatchHead.html",
// "ZedoStatsMatches.html").
std::string matchTemplate(const pathSet& paths);
std::string matchesPageLink(const pathSet& paths);
std::string matchesPageFile(const pathSet& paths);
std::string matchesTemplate(const pathSet& paths);
// The page number the matches pages and the match pages are expanded as
// (after those of pagelist and the rating page's), for their links to the
// periods' sites: each links to the matches page of the other sites.
inline constexpr int kMatchesPage = kPages + 8;
// The page of one month's matches (YYYYMM), relative to the main page:
// "matches/YYYY-MM.html".
std::string matchMonthPageName(int month);
// The days of play that the matches page shows itself; the older ones are
// on the month pages.
inline constexpr int kMatchesPageDays = 14;

// The match at `match`: its map, start and length as text for a title.
void MatchTitle(std::FILE* out, const glblInfo& g, int match);
// The match's facts: map, start, end, length, incidents, players.
void MatchFacts(std::FILE* out, const glblInfo& g, int match);
// The scoreboard: place, player (linked where the player has a page),
// frags, deaths, suicides, net, best spree, best multi-kill, first blood,
// main weapon, and the rating after the match's day when the run rated.
void TableMatchScoreboard(std::FILE* out, const pathSet& paths, const glblInfo& g, int match);
// The match's records: its longest spree and its fastest multi-kill.
void TableMatchRecords(std::FILE* out, const pathSet& paths, const glblInfo& g, int match);
// The links to the match before and the match after.
void MatchNeighbours(std::FILE* out, const glblInfo& g, int match);
// The server's last `rows` matches, the newest first: start, map, players,
// incidents, winner.
void TableLastMatches(std::FILE* out, const pathSet& paths, const glblInfo& g, int rows);
// The last matches of the player at curPlayer, the newest first, with the
// place taken and the player's frags, deaths and suicides.
void TablePlayerMatches(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer);
// The matches of the page `month` (PageCursor::matchMonth: 0 for the last
// kMatchesPageDays days of play, YYYYMM for that month), grouped by day of
// play, the newest first.
void TableMatchesByDay(std::FILE* out, const pathSet& paths, const glblInfo& g, int month);
// The links to every month's page, the newest first.
void MatchMonthLinks(std::FILE* out, const glblInfo& g, int month);
// "<base href="../">" on the pages below the main page (a month's page).
void MatchesPageBase(std::FILE* out, int month);

// The month (YYYYMM) of a day of play (days since 1970-01-01), by the civil
// calendar.
int matchMonthOfDay(std::int64_t day);
// The months (YYYYMM) of the days of play of the matches, the newest first.
std::vector<int> matchMonths(const glblInfo& g);

}  // namespace zedo
