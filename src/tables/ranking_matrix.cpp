// The head-to-head matrix of the ranked players: frags or kill balances, plain
// or with every cell coloured by its value.
#include "tables/ranking_matrix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/strings.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "stats/ranked.h"

namespace zedo {

namespace {

using Matrix = std::vector<std::vector<int>>;

// Indexed by mode, which TableRankingMatrix has limited to 0..3 by then.
constexpr const char* kTitles[4] = {"Ranking", "Difference", "Intensity Ranking", "Intensity Difference"};

// Modes 1 and 3 show kill balances, modes 2 and 3 are coloured.
bool isDifference(int mode) { return mode == 1 || mode == 3; }
bool isColoured(int mode) { return mode >= 2; }

// Does not check the range; callers keep both indices below n. The row is the killer and the
// column the victim.
int at(const Matrix& m, int r, int c) { return m[static_cast<size_t>(r)][static_cast<size_t>(c)]; }

// The position of a value v on a ten-step scale that starts at `low` with
// steps of `scale`, truncated toward zero, kept within 0..9.
const char* intensityOf(int v, int low, double scale) {
    // A value equal to low gives index 0. With low 2 and steps of 1.1 the value 12 gives 9.09 and
    // thus index 9.
    const int index = static_cast<int>(static_cast<double>(v - low) / scale);
    return intensity[static_cast<size_t>(std::clamp(index, 0, 9))];
}

// The extremes and scales of the colour scales. The scales are at least 0.1,
// so no division can be by zero.
struct Scales {
    // Lowest value and step width for the cells off the diagonal and, separately, for the suicides
    // on it. The defaults stay in place for the plain modes, which look up no intensity.
    int killLow = 0;
    double kill = 0.1;
    int suiLow = 0;
    double sui = 0.1;
};

Scales computeScales(const Matrix& m, int n, int mode) {
    Scales s;
    if (mode == 2) {
        // The order of these calls matters: the largest count is handed to the search for the
        // smallest.
        const int a = MAX2D(m, n, n, 0, 0);  // largest kill count
        const int b = MAX2D(m, n, n, a, 1);  // smallest kill count
        s.killLow = b;
        // The added 1 keeps the largest value inside the scale. For counts from 2 to 12 the step
        // is 1.1 and 12 lands on index 9; with a step of 1.0 it would reach 10 and depend on the
        // clamp.
        s.kill = (a - b + 1) / 10.0;
        const int c = MAX2D(m, n, n, 0, 3);  // minus the largest suicide count
        const int d = MAX2D(m, n, n, c, 2);
        // Suicides are negative here, so the player with the most gets index 0. From -9 to 0 the
        // step is 1.0, and a single suicide, -1, gets index 8.
        s.suiLow = c;
        s.sui = (d - c + 1) / 10.0;
    } else if (mode == 3) {
        // The suicide scale is left at its defaults, as the diagonal shows no number in this mode.
        const int a = MAX2D(m, n, n, 0, 4);  // largest kill balance
        const int b = MAX2D(m, n, n, a, 5);  // most negative kill balance
        s.killLow = b;
        s.kill = (a - b + 1) / 10.0;
    }
    return s;
}

struct Label {
    const char* background;
    const char* text;
};

// Coloured modes use one neutral label, so that colour stands for a value alone. Plain modes
// repeat ten colours by position, the same for a player's row and column.
Label labelOf(int p, int mode) {
    if (isColoured(mode)) return {"#581C3E", "#ffffff"};
    return {INVintensity[static_cast<size_t>(p % 10)], "#000000"};
}

// What a cell off the diagonal shows: a kill count or a kill balance.
int cellValue(const Matrix& m, int i, int k, int mode) {
    // Balances mirror each other: 7 kills against 4 show 3 in one cell and -3 in the opposite one.
    return isDifference(mode) ? at(m, i, k) - at(m, k, i) : at(m, i, k);
}

// Opens the tables and writes n + 3 columns: name, number, one per player, and the total. writeRow
// and writeTotals have to fill the same number.
void writeHeader(std::FILE* out, int n, int mode) {
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center><strong>\n");
    std::fprintf(out,
                 "     <font color=#ffff00>%s</font> &nbsp;&nbsp;&nbsp; Matrix for the "
                 "&nbsp;&nbsp;&nbsp;\n",
                 kTitles[mode]);
    std::fprintf(out, "     Top <font color=#ff8000>%d</font></strong></td></tr>\n", n);
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "  <table cellpadding=1 cellspacing=1 border=0>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "      <td align=center><small>Player</small></td>\n");
    std::fprintf(out, "      <td align=center width=15><small><font color=#ff8000>Suis</font></small></td>\n");
    for (int c = 0; c < n; ++c) {
        const Label label = labelOf(c, mode);
        std::fprintf(out, "      ");
        std::fprintf(out, "<td align=right bgcolor=%s width=15><small><font color=%s>%d</font></small></td>",
                     label.background, label.text, c + 1);
        std::fprintf(out, "\n");
    }
    std::fprintf(out,
                 "\n    <td align=center><small><font color=#ff8000>&nbsp;&nbsp;Frags&nbsp;&nbsp;"
                 "</font></small></td></tr>\n");
}

void writeDiagonalCell(std::FILE* out, const Matrix& m, int i, int mode, const Scales& s) {
    const int v = at(m, i, i);
    const char* label = INVintensity[static_cast<size_t>(i % 10)];
    // Suicides are printed with the sign they have in the matrix. Difference modes leave the
    // diagonal blank, and the plain one still gives it the label colour so the line stays visible.
    if (v != 0 && (mode == 0 || mode == 2)) {
        const char* colour = mode == 0 ? label : intensityOf(v, s.suiLow, s.sui);
        std::fprintf(out, "<td align=right bgcolor=%s nowrap><small><font color=#000000>%d</font></small></td>", colour,
                     v);
    } else if (isColoured(mode)) {
        std::fprintf(out, "<td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>");
    } else {
        std::fprintf(out, "<td align=right bgcolor=%s nowrap><small>&nbsp;</small></td>", label);
    }
}

void writeCell(std::FILE* out, const Matrix& m, int i, int k, int mode, const Scales& s) {
    if (k == i) {
        writeDiagonalCell(out, m, i, mode, s);
        return;
    }
    // A blank cell and a 0 say different things in the difference modes: 3 kills each way print 0,
    // while two players without a frag between them get a blank. In the frag modes no kills means
    // blank, even when the opponent scored.
    const bool met = isDifference(mode) ? at(m, i, k) != 0 || at(m, k, i) != 0 : at(m, i, k) != 0;
    if (!met) {
        std::fprintf(out, "<td align=right><small>&nbsp;</small></td>");
        return;
    }
    const int v = cellValue(m, i, k, mode);
    // Both strings are empty in plain modes, so the cell takes its row's background. The
    // difference format leaves a space between attribute name and colour, which HTML accepts.
    const char* attribute = isColoured(mode) ? "bgcolor=" : "";
    const char* colour = isColoured(mode) ? intensityOf(v, s.killLow, s.kill) : "";
    const char* text = isColoured(mode) ? "#000000" : "#ffffff";
    if (isDifference(mode)) {
        std::fprintf(out, "<td align=right %s %s><small><font color=%s>%d</font></small></td>", attribute, colour, text,
                     v);
    } else {
        std::fprintf(out, "<td align=right %s%s><small><font color=%s>%d</font></small></td>", attribute, colour, text,
                     v);
    }
}

void writeRow(std::FILE* out, const Matrix& m, const plyrInfo& player, int i, int n, int mode, const Scales& s) {
    const Label label = labelOf(i, mode);
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=right nowrap><small>%s&nbsp;&nbsp;</small></td>", htmlEscape(player.name).c_str());
    std::fprintf(out, "<td align=right bgcolor=%s><small><font color=%s>%d</font></small></td>\n", label.background,
                 label.text, i + 1);
    int total = 0;
    for (int k = 0; k < n; ++k) {
        std::fprintf(out, "    ");
        writeCell(out, m, i, k, mode, s);
        // Suicides stay out of the total, which adds up exactly the values shown off the diagonal;
        // blank cells contribute 0.
        if (k != i) total += cellValue(m, i, k, mode);
    }
    std::fprintf(out, "\n    <td align=right bgcolor=%s><small><font color=%s>%d</font></small></td></tr>\n",
                 label.background, label.text, total);
}

// Deaths at the hands of ranked players plus suicides, or minus the balance.
int columnTotal(const Matrix& m, int c, int n, int mode) {
    int total = 0;
    for (int r = 0; r < n; ++r) {
        // Here the diagonal does take part. In the frag modes its sign is dropped, so 4, -2 and 3
        // give 9; in the difference modes it subtracts itself and adds 0.
        total += isDifference(mode) ? at(m, r, c) - at(m, c, r) : std::abs(at(m, r, c));
    }
    return total;
}

void writeTotals(std::FILE* out, const Matrix& m, int n, int mode) {
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out,
                 "    <td align=right colspan=2><small><font color=#ff8000>Deaths&nbsp;&nbsp;"
                 "</font></small></td>\n");
    int sum = 0;
    for (int c = 0; c < n; ++c) {
        const Label label = labelOf(c, mode);
        const int total = columnTotal(m, c, n, mode);
        // In the difference modes each pair cancels and the grand total is 0. In the frag modes it
        // is all kills among the n players plus their suicides.
        sum += total;
        std::fprintf(out, "    ");
        std::fprintf(out, "<td align=right bgcolor=%s><small><font color=%s>%d</font></small></td>", label.background,
                     label.text, total);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "    <td align=right><small><font color=#ff8000><b>%d</b></font></small></td></tr>\n", sum);
}

}  // namespace

// An unknown mode returns before it can be used as an index into kTitles.
void TableRankingMatrix(std::FILE* out, const glblInfo& g, const PlayerList& players, int mode) {
    if (mode < 0 || mode > 3) return;
    const PlayerList& ranked = rankedPlayers(g, players);
    const int n = rankedShown(g, ranked, true);
    const Matrix& m = g.rankMatrix;
    // Computed once over the whole matrix, so that equal values get equal colours in every row.
    const Scales s = computeScales(m, n, mode);
    writeHeader(out, n, mode);
    for (int i = 0; i < n; ++i) writeRow(out, m, *ranked[static_cast<size_t>(i)], i, n, mode, s);
    writeTotals(out, m, n, mode);
    std::fprintf(out, "  </table>\n");
    std::fprintf(out, "</td></tr>\n</table>\n");
}

}  // namespace zedo
