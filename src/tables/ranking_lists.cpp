// The ranked player list (a legend of numbers and names in three column
// pairs) and the ranking summary (one row per place, with the averages).
#include "tables/ranking_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/strings.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "stats/ranked.h"

namespace zedo {

namespace {

using Matrix = std::vector<std::vector<int>>;

// Index on the colour scale of the r-th of n entries, the first ones red.
const char* placeColour(int r, int n) {
    // The n entries are spread over ten steps: with n = 25 a step is 2.5 wide, so r = 7 gives 2.8
    // and index 2. The clamp matters for places outside 0..n-1, which would otherwise index past
    // the table. n must be above 0, which holds at both callers because they have an entry in
    // hand.
    const int index = static_cast<int>(r / (n / 10.0));
    return INVintensity[static_cast<size_t>(std::clamp(index, 0, 9))];
}

// ---- ranked player list ----

struct ListEntry {
    // The name as stored, not yet escaped. Sorting thus works on the real bytes, and
    // TableRankingPlayerList escapes it when writing.
    std::string name;
    // The number to print, counted from 1.
    int number;
};

// The entries in ascending byte order of the names, by the exchange procedure.
std::vector<ListEntry> sortedEntries(const PlayerList& players, int n, int mode) {
    std::vector<ListEntry> entries;
    entries.reserve(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        const plyrInfo& player = *players[static_cast<size_t>(p)];
        // The number has to be taken before the sort, which loses the position p. Mode 0 numbers
        // by matrix position, the other mode by ranking place.
        entries.push_back({player.name, mode == 0 ? p + 1 : player.rankPos + 1});
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t k = i + 1; k < entries.size(); ++k) {
            // Bytes compare as unsigned values, so "Zed" comes before "abe". Equal names are not
            // exchanged with each other, yet they can still change order: b1, b2, a becomes a, b2,
            // b1, because a trades places with b1. A stable sort would list such duplicates the
            // other way round.
            if (entries[i].name.compare(entries[k].name) > 0) std::swap(entries[i], entries[k]);
        }
    }
    return entries;
}

// By position the ten colours repeat, so numbers 1 and 11 both get index 0. That is the same cycle
// the plain matrix uses for its row and column labels, which lets a reader match legend and matrix
// by colour. By place the colour follows the rank over all n entries.
const char* entryColour(int number, int n, int mode) {
    if (mode == 0) return INVintensity[static_cast<size_t>(std::abs(number - 1) % 10)];
    return placeColour(number - 1, n);
}

// Leaves the outer table, its cell and the inner table open; TableRankingPlayerList closes them
// after the last row.
void writeListHeader(std::FILE* out, int n) {
    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n      <strong>");
    std::fprintf(out, "Ranked Player List&nbsp;&nbsp;&nbsp;Top <font color=#ff8000>%d</font></strong>", n);
    std::fprintf(out, "</td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "  <table cellpadding=1 cellspacing=1 border=0>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    for (int c = 0; c < 3; ++c) {
        // The hex escape ends at the '<', which is no hex digit. A letter from a to f directly
        // behind it would be read as part of the escape.
        std::fprintf(out, "    <td align=center width=15>N\xb0</td><td align=center>Player</td>\n");
    }
    std::fprintf(out, "    </tr>\n");
}

// ---- ranking summary ----

struct SummaryRow {
    // Index of the player in the ranked list and in the matrix. It is not the place: rows are
    // built by position and shown by place.
    int position;
    // Suicides are held as a positive count, unlike on the matrix diagonal, so that both sums
    // below can use them directly.
    int kills, deaths, suicides, contacts;
    double score;
    // With 10 kills, 6 deaths and 1 suicide the netto is 3 and the incidents are 17.
    int netto() const { return kills - deaths - suicides; }
    int incidents() const { return kills + deaths + suicides; }
};

// Row p of the matrix holds what p did to the others and column p what they did to p. Just the
// first n players take part, so frags against anyone beyond them are not in these sums, and the
// matrix must be at least n by n.
SummaryRow summaryOf(const Matrix& m, const plyrInfo& player, int p, int n) {
    SummaryRow row{p, 0, 0, 0, 0, player.rankScore};
    const auto ps = static_cast<size_t>(p);
    for (int k = 0; k < n; ++k) {
        // The diagonal holds suicides; counting it here would add them to the kills and to the
        // deaths.
        if (k == p) continue;
        const auto ks = static_cast<size_t>(k);
        row.kills += m[ps][ks];
        row.deaths += m[ks][ps];
        // An opponent is one contact however often the two met: 3 kills and 2 deaths against the
        // same player add 1.
        if (m[ps][ks] + m[ks][ps] > 0) ++row.contacts;
    }
    // The diagonal may carry a minus sign, which the sums of SummaryRow must not see.
    row.suicides = std::abs(m[ps][ps]);
    return row;
}

// The share of `part` in `whole`, in percent, truncated toward zero; 0 when
// there is nothing to share.
int truncatedPercent(int part, int whole) {
    // The factor 100.0 moves the product into double, so large counts do not overflow. Because of
    // the truncation the shares need not add up to 100: 10, 6 and 1 of 17 give 58, 35 and 5.
    if (whole <= 0) return 0;
    return static_cast<int>(part * 100.0 / whole);
}

// Works on the sums of all rows, so players with many incidents weigh more. Rows of 1 in 2 and 10
// in 100 give 11 of 102, or 10.8 percent, not the 30 that the mean of 50 and 10 would be.
double averagePercent(long long part, long long whole) {
    if (whole == 0) return 0.0;
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Two heading rows over 17 columns carry two formulas. The upper signs read frags - deaths -
// suicides = netto, the lower ones incidents = frags + deaths + suicides. The rows and the
// averages leave an empty cell under each sign column, so a column added here needs its
// counterpart in both.
void writeSummaryHeader(std::FILE* out, int n) {
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "     <strong><font color=#ff8000>Ranking</font>\n");
    std::fprintf(out, "     &nbsp;&nbsp;&nbsp; for &nbsp;&nbsp;&nbsp;\n");
    std::fprintf(out, "     Top <font color=#ff8000>%d</font></strong>\n", n);
    std::fprintf(out, "  </td></tr>\n");
    std::fprintf(out, "<tr><td nowrap>\n  <table cellpadding=1 cellspacing=1 border=0>\n");

    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out,
                 "    <td align=center><small>N\xb0</small></td><td align=center><small>Player"
                 "</small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small><font color=#ff8000>&nbsp;&nbsp;Rank&nbsp;&nbsp;"
                 "</font></small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small>Con-</small></td><td align=center><small><b>Inci-"
                 "</b></small></td>\n");
    std::fprintf(out, "    <td align=center><small>&nbsp;</small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small>Frags</small></td><td align=center><small>%%"
                 "</small></td>\n");
    std::fprintf(out, "    <td align=center><small>-</small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small>Deaths</small></td><td align=center><small>%%"
                 "</small></td>\n");
    std::fprintf(out, "    <td align=center><small>-</small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small>Suis</small></td><td align=center><small>%%"
                 "</small></td>\n");
    std::fprintf(out, "    <td align=center><small>=</small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small><b>Netto</b></small></td><td align=center><small>%%"
                 "</small></td></tr>\n");

    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=center colspan=3>&nbsp;</td><td align=center>tacts</td>\n");
    std::fprintf(out,
                 "    <td align=center><small><b>dents</b></small></td><td align=center><small>="
                 "</small></td>\n");
    // Puts a plus under each of the two minus signs of the upper row.
    for (int c = 0; c < 2; ++c) {
        std::fprintf(out,
                     "    <td align=center colspan=2>&nbsp;</td><td align=center><small>+</small>"
                     "</td>\n");
    }
    std::fprintf(out, "    <td align=center colspan=5>&nbsp;</td></tr>\n");
}

// r is the place, counted from 0, and gives the number and its colour. The player must be the one
// at row.position, since the row itself holds no name.
void writeSummaryRow(std::FILE* out, const SummaryRow& row, const plyrInfo& player, int r, int n) {
    const int incidents = row.incidents();
    std::fprintf(out, "<tr bgcolor=#581C3E>\n");
    std::fprintf(out,
                 "    <td align=right width=10 bgcolor=%s><small><font color=#000000>%d</font>"
                 "</small></td>",
                 placeColour(r, n), r + 1);
    std::fprintf(out, "<td align=left nowrap><small>&nbsp;&nbsp;%s&nbsp;&nbsp;</small></td>\n",
                 htmlEscape(player.name).c_str());
    std::fprintf(out, "    <td align=right><small><font color=#ff8000>%5.2f&nbsp;</font></small></td>", row.score);
    std::fprintf(out, "<td align=right><small>%d</small></td>\n", row.contacts);
    std::fprintf(out, "    <td align=right><small>%d</small></td>\n", incidents);
    // Same order as the column headings. The netto share is negative when deaths and suicides
    // outweigh the kills.
    const int values[4] = {row.kills, row.deaths, row.suicides, row.netto()};
    for (int q = 0; q < 4; ++q) {
        std::fprintf(out, "    <td align=right></td>\n");
        std::fprintf(out, "    <td align=right><small>%d</small></td>\n", values[q]);
        std::fprintf(out, "<td align=right nowrap><small>%d</small></td>%s\n", truncatedPercent(values[q], incidents),
                     q == 3 ? "</tr>" : "");
    }
}

// Divides by the number of rows, so there must be at least one; TableRankingSummery returns before
// this when nobody is ranked.
void writeAverages(std::FILE* out, const std::vector<SummaryRow>& rows) {
    const double n = static_cast<double>(rows.size());
    // Sums over many int rows are kept in long long so they cannot run over where a single row
    // still fits.
    long long kills = 0, deaths = 0, suicides = 0, contacts = 0;
    double score = 0.0;
    for (const SummaryRow& row : rows) {
        kills += row.kills;
        deaths += row.deaths;
        suicides += row.suicides;
        contacts += row.contacts;
        score += row.score;
    }
    const long long incidents = kills + deaths + suicides;
    const long long netto = kills - deaths - suicides;
    std::fprintf(out, "<tr bgcolor=#581C3E>\n    <td colspan=2>&nbsp;</td>");
    std::fprintf(out, "    <td align=right><small><font color=#ff8000><em>%5.2f</em></font></small></td>", score / n);
    std::fprintf(out, "<td align=right><small><em>%4.1f</em></small></td>\n", static_cast<double>(contacts) / n);
    std::fprintf(out, "    <td align=right><small><em>%8.1f</em></small></td>\n", static_cast<double>(incidents) / n);
    const long long values[4] = {kills, deaths, suicides, netto};
    for (int q = 0; q < 4; ++q) {
        std::fprintf(out, "    <td align=right></td>\n");
        std::fprintf(out, "    <td align=right><small><em>%8.1f</em></small></td>\n",
                     static_cast<double>(values[q]) / n);
        std::fprintf(out, "<td align=right><small><em>%5.1f</em></small></td>%s\n",
                     averagePercent(values[q], incidents), q == 3 ? "</tr>" : "");
    }
}

// The positions of the summary rows in order of place: row r shows the player
// whose place is r. Should the places not be each of 0 to n - 1 exactly once,
// the exchange procedure of the places over the scores in position order
// gives the same order from the scores alone.
std::vector<int> rowOrder(const PlayerList& ranked, const std::vector<SummaryRow>& rows) {
    const size_t n = rows.size();
    // -1 marks a place that no player has claimed yet.
    std::vector<int> byPlace(n, -1);
    bool complete = true;
    for (size_t p = 0; p < n && complete; ++p) {
        const int place = ranked[p]->rankPos;
        // Rejects a negative place, one past the end, and one already taken. Places 2, 0, 1 pass
        // and give the order 1, 2, 0; places 0, 0, 2 fail at the second player.
        if (place < 0 || static_cast<size_t>(place) >= n || byPlace[static_cast<size_t>(place)] >= 0) {
            complete = false;
        } else {
            byPlace[static_cast<size_t>(place)] = static_cast<int>(p);
        }
    }
    // n different places within 0..n-1 fill every slot, so no -1 is left at this point.
    if (complete) return byPlace;
    std::vector<std::pair<double, int>> scratch;
    scratch.reserve(n);
    for (size_t p = 0; p < n; ++p) scratch.emplace_back(rows[p].score, static_cast<int>(p));
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = i + 1; k < n; ++k) {
            // Players of equal score come out in the order this exchange leaves, which is not
            // position order: scores 5, 5, 9 give positions 2, 1, 0, where a stable sort would
            // give 2, 0, 1. Another algorithm here would place ties differently.
            if (scratch[k].first > scratch[i].first) std::swap(scratch[i], scratch[k]);
        }
    }
    // Overwrites every slot, including those filled before the check failed.
    for (size_t i = 0; i < n; ++i) byPlace[i] = scratch[i].second;
    return byPlace;
}

}  // namespace

// Another mode than 0 or 1 writes nothing at all, not even the frame.
void TableRankingPlayerList(std::FILE* out, const glblInfo& g, const PlayerList& players, int mode) {
    if (mode != 0 && mode != 1) return;
    const PlayerList& ranked = rankedPlayers(g, players);
    const int n = rankedShown(g, ranked, false);
    const std::vector<ListEntry> entries = sortedEntries(ranked, n, mode);
    // Rounded up, so 7 names need 3 rows.
    const int rows = n / 3 + (n % 3 > 0 ? 1 : 0);
    writeListHeader(out, n);
    for (int r = 0; r < rows; ++r) {
        std::fprintf(out, "    <tr>");
        for (int c = 0; c < 3; ++c) {
            // With 7 names in 3 rows the first row shows entries 0, 3 and 6, the second 1 and 4,
            // the third 2 and 5. The missing entries 7 and 8 become the filler cells below, which
            // keep the column pairs complete.
            const int e = r + c * rows;  // the list runs down each column pair in turn
            if (e < n) {
                const ListEntry& entry = entries[static_cast<size_t>(e)];
                std::fprintf(out,
                             "<td align=right width=15 bgcolor=%s>&nbsp;<font color=#000000>%d"
                             "</font>&nbsp;</td>",
                             entryColour(entry.number, n, mode), entry.number);
                std::fprintf(out, "<td nowrap>&nbsp;&nbsp;%s&nbsp;&nbsp;</td>", htmlEscape(entry.name).c_str());
            } else {
                std::fprintf(out, "<td align=right width=15>&nbsp;</td>");
                std::fprintf(out, "<td nowrap>&nbsp;</td>");
            }
        }
        std::fprintf(out, "</tr>\n");
    }
    std::fprintf(out, "  </table>\n  </td></tr>\n</table>\n");
}

// All rows are computed before the first byte is written, because the order needs every score and
// the averages need every row.
void TableRankingSummery(std::FILE* out, const glblInfo& g, const PlayerList& players) {
    const PlayerList& ranked = rankedPlayers(g, players);
    const int n = rankedShown(g, ranked, true);
    // Without a ranked player there is no row and no average to form.
    if (n == 0) return;
    std::vector<SummaryRow> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        // p serves as index into both the ranked list and the matrix, so the two must be in the
        // same order.
        rows.push_back(summaryOf(g.rankMatrix, *ranked[static_cast<size_t>(p)], p, n));
    }
    const std::vector<int> order = rowOrder(ranked, rows);
    writeSummaryHeader(out, n);
    for (int r = 0; r < n; ++r) {
        // rows stays in position order; order translates the place r into a position, and
        // row.position then finds the matching player for the name.
        const SummaryRow& row = rows[static_cast<size_t>(order[static_cast<size_t>(r)])];
        writeSummaryRow(out, row, *ranked[static_cast<size_t>(row.position)], r, n);
    }
    writeAverages(out, rows);
    std::fprintf(out, "  </table>\n  </td></tr>\n</table>\n");
}

}  // namespace zedo
