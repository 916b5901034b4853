// The tables of the matches.
#include "tables/match_tables.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/vocabulary.h"
#include "stats/matches.h"
#include "stats/rating.h"
#include "tables/feat_names.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// `name` with `word` before its end `suffix` (added with it when the name
// does not end so).
std::string withWord(const std::string& name, const char* word, const std::string& suffix) {
    // The length is tested first, because otherwise the subtraction would wrap for a name shorter
    // than the suffix. "ZedoStats.html" with "Matches" and ".html" gives "ZedoStatsMatches.html",
    // while "stats" gives "statsMatches.html".
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return name + word + suffix;
    return name.substr(0, name.size() - suffix.size()) + word + suffix;
}

// Gives null without matches and for a number outside the list. MatchNeighbours relies on this
// when it asks for the match before the first and the one after the last.
const Match* matchAt(const glblInfo& g, int match) {
    if (!g.matches || match < 0 || static_cast<size_t>(match) >= g.matches->list.size()) return nullptr;
    return &g.matches->list[static_cast<size_t>(match)];
}

// The name comes from the match itself, so no map number has to be looked up. It is escaped here
// and nowhere later.
std::string mapNameHtml(const Match& m) { return htmlEscape(m.mapName); }

// A player's name, escaped, in a box of the design's width that carries the
// whole name as its title: a link to the player's page where there is one.
std::string nameHtml(const pathSet& paths, const glblInfo& g, int player) {
    // An unknown player number gives an empty name instead of a read outside plNames.
    const std::string name = htmlEscape(
        player >= 0 && static_cast<size_t>(player) < g.plNames.size() ? g.plNames[static_cast<size_t>(player)] : "");
    const std::string link = featPlayerLink(paths, g, player);
    // An empty link means that the player has no page; a span of the same class then keeps the
    // look and the title.
    if (link.empty()) return "<span class=zs-name title=\"" + name + "\">" + name + "</span>";
    return "<a class=zs-name href=\"" + htmlEscape(link) + "\" title=\"" + name + "\">" + name + "</a>";
}

// The check guards the index into weaplist; a number that is no weapon shows as a dash.
std::string weaponName(int w) { return isWeapon(w) ? weaplist[static_cast<size_t>(w)] : "-"; }

// The player's rating after day `day`: the last of their days up to it.
const RatingPoint* ratingAfter(const glblInfo& g, int player, std::int64_t day) {
    if (!g.ratings || player < 0 || static_cast<size_t>(player) >= g.ratings->players.size()) return nullptr;
    const std::span<const RatingPoint> h = g.ratings->players[static_cast<size_t>(player)].history;
    // Finds the first point later than the day, so the one before it is the last on or before the
    // day. With points on days 3, 7 and 9, day 8 finds 9 and steps back to 7. The history must be
    // sorted by day, oldest first.
    const auto it =
        std::upper_bound(h.begin(), h.end(), day, [](std::int64_t d, const RatingPoint& p) { return d < p.day; });
    // When even the first point is later than the day there is nothing to step back to, and the
    // scoreboard shows a dash.
    return it == h.begin() ? nullptr : &*(it - 1);
}

}  // namespace

// Counts in years that begin on 1 March, so that a leap day falls at the very end of a year and
// shifts no other month. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10,
// hence January 1970 and the result 197001.
int matchMonthOfDay(std::int64_t day) {
    const std::int64_t z = day + 719468;
    // An era is 400 years, or 146097 days. Division in C++ rounds towards zero, so negative values
    // are moved down first: z = -1 must land in era -1, not 0, to keep doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, which gives a year of the era from 0 to 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Five months from March on have 153 days together (31+30+31+30+31), and this fraction turns
    // the day of the year into a month from 0 for March to 11 for February.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the March-based year before, so the calendar year is
    // one higher.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<int>(year * 100 + month);
}

namespace {

int monthOfDay(std::int64_t day) { return matchMonthOfDay(day); }

// A row of a list of matches; `timeOnly` under a day's caption: the start's
// time of day alone.
void matchRow(std::FILE* out, const pathSet& paths, const glblInfo& g, const Match& m, bool timeOnly = false) {
    // The first player of a match is taken as its winner; a match without players leaves the cell
    // empty.
    const MatchPlayer* winner = m.players.empty() ? nullptr : &m.players.front();
    std::string start = featStampText(m.startDate, m.startTime);  // "YYYY-MM-DD HH:MM:SS"
    // Drops the date and the space after it, 11 characters, so "2024-05-03 21:14:07" becomes
    // "21:14:07". A shorter text stays whole.
    if (timeOnly && start.size() > 11) start.erase(0, 11);
    // The strings made in the arguments live until the call ends, so their c_str() pointers hold
    // while the row is printed.
    std::fprintf(out,
                 "  <tr><td nowrap><a href=\"%s\">%s</a></td><td>%s</td><td align=right>%zu</td>"
                 "<td align=right>%d</td><td>%s</td></tr>\n",
                 htmlEscape(matchPageName(m)).c_str(), start.c_str(), mapNameHtml(m).c_str(), m.players.size(),
                 m.incidents, winner ? nameHtml(paths, g, winner->player).c_str() : "");
}

// Leaves the table open: the caller adds the rows and must write the closing tag.
void matchListHead(std::FILE* out, const char* caption) {
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-matches>\n");
    if (caption) std::fprintf(out, "  <caption>%s</caption>\n", caption);
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th>Start</th><th>Map</th><th>Players</th><th>Incidents</th>"
                 "<th>Winner</th></tr>\n");
}

}  // namespace

std::string matchTemplate(const pathSet& paths) { return withWord(paths.pageHead[kPageMain], "Match", "Head.html"); }
std::string matchesPageLink(const pathSet& paths) { return withWord(paths.pageLink[kPageMain], "Matches", ".html"); }
std::string matchesPageFile(const pathSet& paths) { return withWord(paths.pageFile[kPageMain], "Matches", ".html"); }
std::string matchesTemplate(const pathSet& paths) {
    return withWord(paths.pageHead[kPageMain], "Matches", "Head.html");
}

// Splits the number by division, so 202405 gives "matches/2024-05.html". The zero padding keeps
// the names at a fixed width.
std::string matchMonthPageName(int month) {
    return "matches/" + featNumber("%04.0f", month / 100) + "-" + featNumber("%02.0f", month % 100) + ".html";
}

void MatchTitle(std::FILE* out, const glblInfo& g, int match) {
    const Match* m = matchAt(g, match);
    if (!m) return;
    std::fprintf(out, "%s, %s\n", mapNameHtml(*m).c_str(), featStampText(m->startDate, m->startTime).c_str());
}

void MatchFacts(std::FILE* out, const glblInfo& g, int match) {
    const Match* m = matchAt(g, match);
    if (!m) return;
    // Values are printed as they are, so a text such as the map's name has to arrive escaped.
    auto row = [out](const char* label, const std::string& value) {
        std::fprintf(out, "  <tr><td nowrap bgcolor=#581C3E><small>%s</small></td><td><small>%s</small></td></tr>\n",
                     label, value.c_str());
    };
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-match-facts>\n");
    row("Map", mapNameHtml(*m));
    row("Start", featStampText(m->startDate, m->startTime));
    row("End", featStampText(m->endDate, m->endTime));
    row("Length", durationText(m->seconds()));
    row("Incidents", std::to_string(m->incidents));
    row("Players", std::to_string(m->players.size()));
    std::fprintf(out, "</table>\n");
}

void TableMatchScoreboard(std::FILE* out, const pathSet& paths, const glblInfo& g, int match) {
    const Match* m = matchAt(g, match);
    if (!m) return;
    // One flag decides both the extra heading and the extra cell in each row, which keeps the
    // column counts equal.
    const bool rated = g.ratings != nullptr;
    // The days lie parallel to the list of matches, so the position that matchAt has checked
    // serves for both.
    const std::int64_t day = g.matches->days[static_cast<size_t>(match)];
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-scoreboard>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th>#</th><th>Player</th><th>Frags</th><th>Deaths</th><th>Suicides</th>"
                 "<th>Net</th><th>Best spree</th><th>Best multi</th><th>First blood</th><th>Main weapon</th>%s</tr>\n",
                 rated ? "<th>Rating</th>" : "");
    for (size_t i = 0; i < m->players.size(); ++i) {
        const MatchPlayer& p = m->players[i];
        std::fprintf(out,
                     "  <tr><td align=right>%zu</td><td>%s</td><td align=right>%d</td><td align=right>%d</td>"
                     "<td align=right>%d</td><td align=right>%d</td><td align=right>%d</td><td align=right>%d</td>"
                     "<td>%s</td><td>%s</td>",
                     i + 1, nameHtml(paths, g, p.player).c_str(), p.frags, p.deaths, p.suis, p.net(), p.bestSpree,
                     p.bestMulti, p.firstBlood ? "yes" : "", weaponName(p.mainWeapon).c_str());
        if (rated) {
            // Ratings are kept by day, not by match: two matches on one day show the same figure
            // for a player.
            const RatingPoint* r = ratingAfter(g, p.player, day);
            if (r)
                std::fprintf(out, "<td align=right>%.0f</td>", r->r);
            else
                std::fprintf(out, "<td align=right>-</td>");
        }
        std::fprintf(out, "</tr>\n");
    }
    std::fprintf(out, "</table>\n");
}

void TableMatchRecords(std::FILE* out, const pathSet& paths, const glblInfo& g, int match) {
    const Match* m = matchAt(g, match);
    if (!m) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-match-records>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><th>Record</th><th>Player</th><th>Figure</th></tr>\n");
    // A negative player means that nobody holds the record. The row is still written, with dashes,
    // so the table always has the same two rows.
    if (m->longestSpree.player >= 0)
        std::fprintf(out, "  <tr><td>Longest spree</td><td>%s</td><td>%d kills</td></tr>\n",
                     nameHtml(paths, g, m->longestSpree.player).c_str(), m->longestSpree.figure);
    else
        std::fprintf(out, "  <tr><td>Longest spree</td><td>-</td><td>-</td></tr>\n");
    if (m->fastestMulti.player >= 0)
        std::fprintf(out, "  <tr><td>Fastest multi-kill</td><td>%s</td><td>%d kills in %d s</td></tr>\n",
                     nameHtml(paths, g, m->fastestMulti.player).c_str(), m->fastestMulti.figure,
                     m->fastestMulti.seconds);
    else
        std::fprintf(out, "  <tr><td>Fastest multi-kill</td><td>-</td><td>-</td></tr>\n");
    std::fprintf(out, "</table>\n");
}

void MatchNeighbours(std::FILE* out, const glblInfo& g, int match) {
    const Match* m = matchAt(g, match);
    if (!m) return;
    std::fprintf(out, "<ul class=zs-match-nav>\n");
    // The neighbours are those in the server's whole list, whatever their map. At match 0 the
    // lookup of -1 gives null and the link is left out; the last match likewise has no next link.
    if (const Match* before = matchAt(g, match - 1))
        std::fprintf(out, "<li><a href=\"%s\" rel=prev>&larr; %s, %s</a></li>\n",
                     htmlEscape(matchPageName(*before)).c_str(), mapNameHtml(*before).c_str(),
                     featStampText(before->startDate, before->startTime).c_str());
    if (const Match* after = matchAt(g, match + 1))
        std::fprintf(out, "<li><a href=\"%s\" rel=next>%s, %s &rarr;</a></li>\n",
                     htmlEscape(matchPageName(*after)).c_str(), mapNameHtml(*after).c_str(),
                     featStampText(after->startDate, after->startTime).c_str());
    std::fprintf(out, "</ul>\n");
}

void TableLastMatches(std::FILE* out, const pathSet& paths, const glblInfo& g, int rows) {
    if (!g.matches || g.matches->list.empty()) return;
    const std::vector<Match>& list = g.matches->list;
    matchListHead(out, nullptr);
    const size_t shown = std::min(list.size(), static_cast<size_t>(rows));
    // Counts back from the end of the list: with 8 matches and 3 rows it takes positions 7, 6 and
    // 5.
    for (size_t i = 0; i < shown; ++i) matchRow(out, paths, g, list[list.size() - 1 - i]);
    std::fprintf(out, "</table>\n");
}

void TablePlayerMatches(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer) {
    const plyrInfo* player = currentPlayer(players, curPlayer);
    if (!g.matches || !player) return;
    const MatchIndex& index = *g.matches;
    // The index of matches is arranged by the player's own index, which need not equal curPlayer,
    // a position in the list of players.
    const size_t p = static_cast<size_t>(player->index);
    // Both the player's start and the next entry, which marks the end, have to exist.
    if (p + 1 >= index.recentStart.size()) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-player-matches>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th>Start</th><th>Map</th><th>Place</th><th>Frags</th><th>Deaths</th>"
                 "<th>Suicides</th></tr>\n");
    // The player's matches are the slice from one start up to, but not including, the next: starts
    // 4 and 7 give entries 4, 5 and 6. Equal starts leave the heading alone.
    for (int k = index.recentStart[p]; k < index.recentStart[p + 1]; ++k) {
        const Match& m = index.list[static_cast<size_t>(index.recent[static_cast<size_t>(k)])];
        const int place = index.recentPlace[static_cast<size_t>(k)];
        // Places count from 1 and the players of a match stand in that order, so the place less
        // one finds the player's own line.
        const MatchPlayer& mp = m.players[static_cast<size_t>(place - 1)];
        std::fprintf(out,
                     "  <tr><td nowrap><a href=\"%s\">%s</a></td><td>%s</td><td align=right>%d of %zu</td>"
                     "<td align=right>%d</td><td align=right>%d</td><td align=right>%d</td></tr>\n",
                     htmlEscape(matchPageName(m)).c_str(), featStampText(m.startDate, m.startTime).c_str(),
                     mapNameHtml(m).c_str(), place, m.players.size(), mp.frags, mp.deaths, mp.suis);
    }
    std::fprintf(out, "</table>\n");
}

std::vector<int> matchMonths(const glblInfo& g) {
    std::vector<int> months;
    if (!g.matches) return months;
    for (size_t i = g.matches->days.size(); i-- > 0;) {
        const int month = monthOfDay(g.matches->days[i]);
        // Many matches share a month, and the search keeps each month once. Walking from the end
        // finds recent months first.
        if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
    }
    // Plain number order is date order for YYYYMM, also across a year's end: 202401 is greater
    // than 202312.
    std::sort(months.begin(), months.end(), [](int a, int b) { return a > b; });
    return months;
}

void TableMatchesByDay(std::FILE* out, const pathSet& paths, const glblInfo& g, int month) {
    if (!g.matches || g.matches->list.empty()) return;
    const MatchIndex& index = *g.matches;
    // the matches of the page, the newest day first and, within a day, the newest match first
    std::vector<size_t> shown;
    for (size_t i = 0; i < index.list.size(); ++i) {
        // Month 0 takes every match here; the limit on days is applied later, while writing.
        if (month > 0 ? monthOfDay(index.days[i]) == month : true) shown.push_back(i);
    }
    // Only the days are compared, and the stable sort leaves the matches of one day in list order.
    // The loop below depends on that when it walks each day backwards.
    std::stable_sort(shown.begin(), shown.end(), [&](size_t a, size_t b) { return index.days[a] > index.days[b]; });
    if (shown.empty()) return;
    int days = 0;
    std::int64_t day = 0;
    for (size_t n = 0; n < shown.size(); ++n) {
        const size_t i = shown[n];
        // Each turn starts at the first match of a day. The test for n == 0 is needed because the
        // starting value of day, 0, is itself a real day.
        if (n == 0 || index.days[i] != day) {
            // The table of the day before is closed before the limit is tested, so the return
            // below leaves no table open.
            if (n > 0) std::fprintf(out, "</table>\n");
            // Only the page for month 0 is limited: it returns on reaching day 15 of play, while a
            // month's page shows all its days.
            if (month == 0 && ++days > kMatchesPageDays) return;
            day = index.days[i];
            const std::string text = dayText(day);
            matchListHead(out, text.c_str());
        }
        // newest first within the day: walk the day's run backwards
        size_t last = n;
        while (last + 1 < shown.size() && index.days[shown[last + 1]] == day) ++last;
        // Counts from last down to n, both included: with n 3 and last 5 the rows are 5, 4 and 3.
        for (size_t k = last + 1; k-- > n;) matchRow(out, paths, g, index.list[shown[k]], true);
        // Skips the matches just written; the loop's own increment then moves on to the next day.
        n = last;
    }
    std::fprintf(out, "</table>\n");
}

void MatchMonthLinks(std::FILE* out, const glblInfo& g, int month) {
    const std::vector<int> months = matchMonths(g);
    if (months.empty()) return;
    std::fprintf(out, "<ul class=zs-months>\n");
    for (const int m : months) {
        // The page's own month is plain text instead of a link. On the page for month 0 no entry
        // is equal, so all of them are links.
        if (m == month)
            std::fprintf(out, "<li><span aria-current=page>%04d-%02d</span></li>\n", m / 100, m % 100);
        else
            std::fprintf(out, "<li><a href=\"%s\">%04d-%02d</a></li>\n", matchMonthPageName(m).c_str(), m / 100,
                         m % 100);
    }
    std::fprintf(out, "</ul>\n");
}

void MatchesPageBase(std::FILE* out, int month) {
    // The month pages lie one folder down, while the tables write links relative to the main page.
    // The base makes both agree, and it has to stand before the links it should govern.
    if (month > 0) std::fprintf(out, "<base href=\"../\">\n");
}

}  // namespace zedo
