// The maps' tables.
#include "tables/map_tables.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/vocabulary.h"
#include "stats/map_stats.h"
#include "stats/matches.h"
#include "tables/charts_server.h"
#include "tables/feat_names.h"
#include "tables/page_names.h"

namespace zedo {

namespace {

// Writes the HTML about maps straight to an open file: the list of maps with incidents and, for
// one map number, its name, summary, players, records, last matches and chart of hours. Each
// writer that takes a map number looks it up through boardOf, which gives null without boards or
// for a number outside them, and then writes nothing, so a caller need not check first. No state
// is kept between calls, so the order of calls decides only the order on the page.
const MapBoard* boardOf(const glblInfo& g, int map) {
    if (!g.mapBoards || map < 0 || static_cast<size_t>(map) >= g.mapBoards->maps.size()) return nullptr;
    return &g.mapBoards->maps[static_cast<size_t>(map)];
}

// The bounds here are those of mapNames, not of the boards, and a number outside them gives an
// empty text. The result is already escaped, so callers print it as it is and must not escape it
// again.
std::string mapNameText(const glblInfo& g, int map) {
    return map >= 0 && static_cast<size_t>(map) < g.mapNames.size() ? htmlEscape(g.mapNames[static_cast<size_t>(map)])
                                                                    : std::string();
}

// A record's row: its title, player, figure and time; nothing when nobody
// holds it.
bool recordRow(std::FILE* out, const pathSet& paths, const glblInfo& g, const char* title, const FeatRecord& r) {
    // A negative player number means that nobody holds the record. The false result lets the
    // caller count the rows and write a placeholder when there are none.
    if (r.player < 0 || static_cast<size_t>(r.player) >= g.plNames.size()) return false;
    std::fprintf(out, "  <tr><td>%s</td><td>%s</td><td align=right>%d</td><td nowrap>%s</td></tr>\n", title,
                 featPlayerNameHtml(paths, g, r.player).c_str(), r.figure, featStampText(r.date, r.time).c_str());
    return true;
}

}  // namespace

std::string mapTemplate(const pathSet& paths) { return namedLikeMain(paths.pageHead[kPageMain], "Map", "Head.html"); }

void TableMapList(std::FILE* out, const glblInfo& g) {
    if (!g.mapBoards) return;
    // Pointers into the boards are sorted instead of the boards themselves, because boardOf finds
    // a map by its position and that order must stay.
    std::vector<const MapBoard*> maps;
    for (const MapBoard& b : g.mapBoards->maps)
        if (b.incidents > 0) maps.push_back(&b);
    // The sort must be stable: maps with 5, 9 and 5 incidents come out as 9, then the first 5,
    // then the second, so equals keep the order of the boards.
    std::stable_sort(maps.begin(), maps.end(),
                     [](const MapBoard* a, const MapBoard* b) { return a->incidents > b->incidents; });
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-maps data-zs-sortable>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>Map</th><th scope=col>Matches</th><th scope=col>Time "
                 "played</th><th scope=col>Frags</th></tr>\n");
    for (const MapBoard* b : maps) {
        // The link is found by the board's own map number, not by its place in the sorted list, so
        // pages needs an entry for every listed map. The seconds are 64-bit and are capped at
        // INT32_MAX before the cast, since a larger value would not fit the int.
        std::fprintf(out,
                     "  <tr><td><a href=\"%s\">%s</a></td><td align=right>%d</td><td align=right nowrap>%s</td>"
                     "<td align=right>%d</td></tr>\n",
                     htmlEscape(g.mapBoards->pages[static_cast<size_t>(b->map)]).c_str(),
                     mapNameText(g, b->map).c_str(), b->matches,
                     durationText(static_cast<int>(std::min<int64_t>(b->seconds, INT32_MAX))).c_str(), b->frags);
    }
    // An empty list keeps its heading and gets one cell across all four columns.
    if (maps.empty()) std::fprintf(out, "  <tr><td colspan=4 align=center>No maps played yet</td></tr>\n");
    std::fprintf(out, "</table>\n");
}

void MapName(std::FILE* out, const glblInfo& g, int map) {
    if (!boardOf(g, map)) return;
    std::fprintf(out, "%s\n", mapNameText(g, map).c_str());
}

void TableMapSummary(std::FILE* out, const glblInfo& g, int map) {
    const MapBoard* b = boardOf(g, map);
    if (!b) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-card>\n");
    // The value goes into the cell as it is, so a row with free text would have to escape it
    // before the call.
    const auto row = [out](const char* what, const std::string& value) {
        std::fprintf(out, "  <tr><th scope=row bgcolor=#581C3E>%s</th><td align=right>%s</td></tr>\n", what,
                     value.c_str());
    };
    row("Matches played", std::to_string(b->matches));
    row("Time played", durationText(static_cast<int>(std::min<int64_t>(b->seconds, INT32_MAX))));
    row("Incidents", std::to_string(b->incidents));
    row("Frags", std::to_string(b->frags));
    row("Suicides", std::to_string(b->suis));
    // This counts every player of the map, also those the players' table leaves out beyond
    // kMapPlayersShown.
    row("Players", std::to_string(b->players.size()));
    std::fprintf(out, "</table>\n");
}

void TableMapPlayers(std::FILE* out, const pathSet& paths, const glblInfo& g, int map) {
    const MapBoard* b = boardOf(g, map);
    if (!b) return;
    // With 250 players this gives 100 rows and a caption saying so; with 40 it gives 40 rows and
    // no caption.
    const size_t shown = std::min(b->players.size(), static_cast<size_t>(kMapPlayersShown));
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-board data-zs-sortable>\n");
    if (shown < b->players.size())
        std::fprintf(out, "  <caption>The top %zu of %zu players</caption>\n", shown, b->players.size());
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>N&deg;</th><th scope=col>Player</th><th scope=col>Frags</th>"
                 "<th scope=col>Deaths</th><th scope=col>Suicides</th><th scope=col>Net</th>"
                 "<th scope=col>Best spree</th></tr>\n");
    for (size_t i = 0; i < shown; ++i) {
        const MapPlayer& p = b->players[i];
        // The place is just the position in the board's list, so that list must already be in
        // ranking order; nothing is sorted here.
        std::fprintf(out,
                     "  <tr><td align=right>%zu</td><td>%s</td><td align=right>%d</td><td align=right>%d</td>"
                     "<td align=right>%d</td><td align=right>%d</td><td align=right>%d</td></tr>\n",
                     i + 1, featPlayerNameHtml(paths, g, p.player).c_str(), p.frags, p.deaths, p.suis, p.net(),
                     p.bestSpree);
    }
    if (shown == 0) std::fprintf(out, "  <tr><td colspan=7 align=center>Nobody played here yet</td></tr>\n");
    std::fprintf(out, "</table>\n");
}

void TableMapRecords(std::FILE* out, const pathSet& paths, const glblInfo& g, int map) {
    const MapBoard* b = boardOf(g, map);
    if (!b) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-records>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>Record</th><th scope=col>Player</th><th scope=col>Kills</th>"
                 "<th scope=col>When</th></tr>\n");
    bool any = recordRow(out, paths, g, "Longest spree", b->bestSpree);
    // recordRow stands left of the || on purpose: the other way round, a first row already written
    // would short-circuit the test and the second record would never be printed.
    any = recordRow(out, paths, g, "Most kills in a match", b->matchKills) || any;
    if (!any) std::fprintf(out, "  <tr><td colspan=4 align=center>No kills yet</td></tr>\n");
    std::fprintf(out, "</table>\n");
}

void TableMapMatches(std::FILE* out, const pathSet& paths, const glblInfo& g, int map) {
    if (!boardOf(g, map) || !g.matches) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-map-matches>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>Start</th><th scope=col>Players</th><th scope=col>Incidents</th>"
                 "<th scope=col>Winner</th></tr>\n");
    int shown = 0;
    const std::vector<Match>& list = g.matches->list;
    // The test compares before it decrements, so the unsigned index runs from the last match down
    // to 0 without wrapping. Going backwards gives the newest first as long as the list runs from
    // old to new.
    for (size_t i = list.size(); i-- > 0 && shown < kMapMatchesShown;) {
        const Match& m = list[i];
        // Matches on other maps do not count towards the limit, so the walk may go far back to
        // fill the rows.
        if (m.map != map) continue;
        ++shown;
        // The winner is the first entry of the match's players, which must therefore be in order
        // of place. The empty test comes first because front() on an empty vector is undefined.
        const std::string winner = m.players.empty() ? "" : featPlayerNameHtml(paths, g, m.players.front().player);
        std::fprintf(out,
                     "  <tr><td nowrap><a href=\"%s\">%s</a></td><td align=right>%zu</td><td align=right>%d</td>"
                     "<td>%s</td></tr>\n",
                     htmlEscape(matchPageName(m)).c_str(), featStampText(m.startDate, m.startTime).c_str(),
                     m.players.size(), m.incidents, winner.c_str());
    }
    std::fprintf(out, "</table>\n");
}

void ChartMapHours(std::FILE* out, const glblInfo& g, int map) {
    const MapBoard* b = boardOf(g, map);
    if (!b) return;
    // Both texts carry the map's name already escaped.
    chartHourCounts(out, b->hours, "map-hours", "Play on " + mapNameText(g, map) + " by hour of the day",
                    "Incidents on " + mapNameText(g, map) + " by the hour of the server's clock", true);
}

}  // namespace zedo
