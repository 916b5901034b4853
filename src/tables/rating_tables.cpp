// The rating's tables and chart.
#include "tables/rating_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/vocabulary.h"
#include "stats/ordered_blocks.h"
#include "stats/rating.h"
#include "stats/rating_rivals.h"
#include "tables/charts_svg.h"
#include "tables/feat_names.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// Limits of what is listed. kChartDays counts points of the player's history, that is days played,
// not days of the calendar.
constexpr int kClimbers = 5;
constexpr size_t kRivalsShown = 10;
constexpr size_t kRivalsShownCompact = 5;  // on a compact page, which has no room for more
constexpr size_t kChartDays = 120;

// A rating figure rounded to a whole point; a change with its sign ("+12",
// "-3", "0").
std::string whole(double v) { return featNumber("%.0f", v); }
// Rounding comes before the test for zero, so -0.4 prints as "0" and not "-0". std::round takes
// halves away from zero: 2.5 becomes "+3".
std::string change(double v) {
    const double r = std::round(v);
    return r == 0.0 ? std::string("0") : featNumber("%+.0f", r);
}

// Null when there is no rating at all or the number is out of range. A result other than null
// therefore also tells callers that g.ratings is set, and several dereference it on that ground.
// The pointer borrows from g.
const PlayerRating* ratingOf(const glblInfo& g, int player) {
    if (!g.ratings || player < 0 || static_cast<size_t>(player) >= g.ratings->players.size()) return nullptr;
    return &g.ratings->players[static_cast<size_t>(player)];
}

// The last day has a meaning only once a period was rated.
std::string lastDayText(const glblInfo& g) { return g.ratings->periods > 0 ? dayText(g.ratings->lastDay) : "-"; }

}  // namespace

namespace {

// `name` with "Rating" before its end `suffix` (added with it when the name
// does not end so).
std::string withRating(const std::string& name, const std::string& suffix) {
    // The length is compared first because the subtraction is unsigned and would wrap for a
    // shorter name. "Main.html" with ".html" becomes "MainRating.html"; "Main.htm" lacks that
    // ending and becomes "Main.htmRating.html".
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return name + "Rating" + suffix;
    return name.substr(0, name.size() - suffix.size()) + "Rating" + suffix;
}

}  // namespace

// Link and file name are both derived from the main page's with the same suffix, which keeps the
// link pointing at the file that is written.
std::string ratingPageLink(const pathSet& paths) { return withRating(paths.pageLink[kPageMain], ".html"); }
std::string ratingPageFile(const pathSet& paths) { return withRating(paths.pageFile[kPageMain], ".html"); }
// Here the suffix includes "Head", so "MainHead.html" becomes "MainRatingHead.html" and not
// "MainHeadRating.html".
std::string ratingTemplate(const pathSet& paths) { return withRating(paths.pageHead[kPageMain], "Head.html"); }

namespace {

// The rating list is a table of thousands of rows: they are formatted as
// text straight into strings, in the bytes the printf formats of the other
// tables write.

// `text` with & < > " as HTML entities, as htmlEscape writes it.
void appendEscaped(std::string& out, std::string_view text) {
    // Plain bytes are copied in runs instead of one at a time. For "a<b" the run "a" is appended
    // at the '<', then the entity, and plain moves to 2; the last append adds "b". Apostrophes
    // pass unchanged, so an attribute filled from this needs double quotes.
    size_t plain = 0;  // where the bytes written as they are start
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            // Continues the loop, not the switch: an ordinary byte just extends the current run.
            default: continue;
        }
        out.append(text.data() + plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

void appendInt(std::string& out, long long n) {
    // A long long takes at most 20 characters with its sign. to_chars writes no terminator, so the
    // length comes from the returned pointer.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

// "%.0f" of `v`; with `plus`, "%+.0f".
void appendWhole(std::string& out, double v, bool plus = false) {
    // Tests the sign bit and not v < 0, because printf writes "+0" for zero but "-0" for negative
    // zero.
    if (plus && !std::signbit(v)) out += '+';
    // Below this bound the rounded value converts to long long without loss. Larger figures,
    // infinities and NaN take the slower path at the end.
    if (std::isfinite(v) && std::fabs(v) < 0x1p52) {
        // the whole number nearest, as printf rounds (the rounding mode's:
        // to even by default), with the sign of a negative figure that
        // rounds to 0
        const double w = std::nearbyint(v);
        // The integer 0 has no sign, so it is written here: -0.3 gives "-0", as printf does.
        if (w == 0.0 && std::signbit(v)) out += '-';
        appendInt(out, static_cast<long long>(w));
        return;
    }
    char digits[330];  // the widest double in fixed notation has 309 digits
    const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 0);
    out.append(digits, r.ptr);
}

// A change rounded to a whole point, with its sign, or "0" (as writeChange).
void appendChange(std::string& out, double v) {
    // Halves are rounded away from zero before appendWhole, which would round them to even. The
    // comparison also catches negative zero, so -0.4 appends "0".
    const double r = std::round(v);
    if (r == 0.0)
        out += '0';
    else
        appendWhole(out, r, true);
}

// The player's name, a link where the player has a page (as featPlayerNameHtml).
void appendPlayerName(std::string& out, const pathSet& paths, const glblInfo& g, int player) {
    // Both branches are views, so no temporary string is made that the view could outlive. A
    // number out of range gives an empty name.
    const std::string_view name = player >= 0 && static_cast<size_t>(player) < g.plNames.size()
                                      ? std::string_view(g.plNames[static_cast<size_t>(player)])
                                      : std::string_view();
    // An empty link means the player has no page, and the name then stands alone.
    const std::string link = featPlayerLink(paths, g, player);
    if (link.empty()) {
        appendEscaped(out, name);
        return;
    }
    out += "<a href=\"";
    appendEscaped(out, link);
    out += "\">";
    appendEscaped(out, name);
    out += "</a>";
}

// n is a player number taken from byPlace and is used as an index without a check. The cells
// follow the eight headings written by TableRating, so a new column has to be added in both
// places.
void appendRatingRow(std::string& out, const pathSet& paths, const glblInfo& g, int n) {
    const PlayerRating& p = g.ratings->players[static_cast<size_t>(n)];
    out += "  <tr><td align=right>";
    appendInt(out, p.place);
    out += "</td><td>";
    appendPlayerName(out, paths, g, n);
    out += "</td><td align=right>";
    appendWhole(out, p.r);
    out += "</td><td align=right>";
    // Doubled before rounding: a deviation of 45.3 shows 91, where doubling the rounded figure
    // would show 90.
    appendWhole(out, 2.0 * p.rd);
    out += "</td><td align=right>";
    appendInt(out, p.games);
    out += "</td><td align=right>";
    appendChange(out, p.dayChange);
    out += "</td><td align=right>";
    appendChange(out, p.weekChange);
    out += p.provisional() ? "</td><td>provisional</td></tr>\n" : "</td><td></td></tr>\n";
}

void writeText(std::FILE* out, std::string_view text) {
    // An empty view may hold a null pointer, which should not reach fwrite.
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

// With rows above 0 this is a short extract without the sorting attributes; otherwise it is the
// full, sortable list, formatted in blocks. threads matters for the full list alone. Without
// ratings nothing is written.
void TableRating(std::FILE* out, const pathSet& paths, const glblInfo& g, int rows, int threads) {
    if (!g.ratings) return;
    const Ratings& r = *g.ratings;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-rating%s>\n",
                 rows > 0 ? "" : " data-zs-sortable data-zs-rating");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th>#</th><th>Player</th><th>Rating</th><th>&plusmn;2RD</th><th>Games</th>"
                 "<th>Last day</th><th>7 days</th><th>Status</th></tr>\n");
    // the hidden players are in no list; the others keep their places
    if (rows > 0) {
        std::string text;
        size_t written = 0;
        // Hidden players do not use up the limit: with rows = 3 and the second place hidden,
        // places 1, 3 and 4 are shown.
        for (size_t i = 0; i < r.byPlace.size() && written < static_cast<size_t>(rows); ++i) {
            if (isHiddenPlayer(g, r.byPlace[i])) continue;
            ++written;
            appendRatingRow(text, paths, g, r.byPlace[i]);
        }
        writeText(out, text);
    } else {
        constexpr size_t kBlock = 2048;  // rows
        // The block count is rounded up: 5000 places make 3 blocks, the last from 4096 to 4999,
        // and an empty list makes none. The first callback reads shared data and appends to its
        // own block's text, and it must stay that way for blocks to be formatted on several
        // threads. The second one writes finished text to the file.
        stats::writeBlocksInOrder((r.byPlace.size() + kBlock - 1) / kBlock, threads,
                                  [&](size_t block, std::string& text) {
                                      // The last block may be short. Blocks divide the places, not
                                      // the visible rows, so hidden players just make a block's
                                      // text shorter.
                                      const size_t end = std::min(r.byPlace.size(), (block + 1) * kBlock);
                                      for (size_t i = block * kBlock; i < end; ++i)
                                          if (!isHiddenPlayer(g, r.byPlace[i]))
                                              appendRatingRow(text, paths, g, r.byPlace[i]);
                                  },
                                  [&](std::string_view text) { writeText(out, text); });
    }
    std::fprintf(out, "</table>\n");
}

// Writes nothing before the first rated period, so the caption has a real day to name.
void TableRatingClimbers(std::FILE* out, const pathSet& paths, const glblInfo& g) {
    if (!g.ratings || g.ratings->periods == 0) return;
    const Ratings& r = *g.ratings;
    std::vector<int> climbers;
    for (size_t n = 0; n < r.players.size(); ++n) {
        const PlayerRating& p = r.players[n];
        // The history must end on the last rated day. A player who last played earlier is left out
        // whatever dayChange holds, since the caption names that day.
        if (!p.history.empty() && p.history.back().day == r.lastDay && p.dayChange > 0.0 &&
            !isHiddenPlayer(g, static_cast<int>(n)))
            climbers.push_back(static_cast<int>(n));
    }
    // the biggest gain first; equal gains by place
    std::sort(climbers.begin(), climbers.end(), [&](int a, int b) {
        // The place settles equal gains, which keeps the order the same from run to run although
        // std::sort is not stable.
        const PlayerRating& x = r.players[static_cast<size_t>(a)];
        const PlayerRating& y = r.players[static_cast<size_t>(b)];
        return x.dayChange != y.dayChange ? x.dayChange > y.dayChange : x.place < y.place;
    });
    // Cut after sorting, so that the biggest gains remain.
    if (climbers.size() > static_cast<size_t>(kClimbers)) climbers.resize(kClimbers);
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-climbers>\n");
    std::fprintf(out, "  <caption>Biggest climbers of %s</caption>\n", lastDayText(g).c_str());
    std::fprintf(out, "  <tr bgcolor=#581C3E><th>Player</th><th>Gain</th><th>Rating</th></tr>\n");
    // The table appears even when nobody gained, with this row in place of the list.
    if (climbers.empty()) std::fprintf(out, "  <tr><td colspan=3>Nobody gained on that day.</td></tr>\n");
    for (const int n : climbers) {
        const PlayerRating& p = r.players[static_cast<size_t>(n)];
        std::fprintf(out, "  <tr><td>%s</td><td align=right>%s</td><td align=right>%s</td></tr>\n",
                     featPlayerNameHtml(paths, g, n).c_str(), change(p.dayChange).c_str(), whole(p.r).c_str());
    }
    std::fprintf(out, "</table>\n");
}

void PlayerRatingCard(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players, int curPlayer,
                      bool lean) {
    (void)paths;
    const plyrInfo* player = currentPlayer(players, curPlayer);
    // Ratings are looked up by the player's own index and not by curPlayer, which is a position in
    // the list and can change when the list is re-sorted.
    const PlayerRating* p = player ? ratingOf(g, player->index) : nullptr;
    if (!p) return;
    // The value goes out unescaped because it may contain entities such as &plusmn;. Text taken
    // from a player would have to be escaped before it is passed in.
    auto row = [out, lean](const char* label, const std::string& value) {
        // The lean form leaves out the closing tags of row and cells, which HTML allows.
        if (lean)
            std::fprintf(out, "<tr><th>%s<td>%s\n", label, value.c_str());
        else
            std::fprintf(out,
                         "  <tr><td nowrap bgcolor=#581C3E><small>%s</small></td><td><small>%s</small></td></tr>\n",
                         label, value.c_str());
    };
    if (lean)
        std::fprintf(out, "<table class=\"zs-rating-card zs-lean\">\n<caption>Skill Rating</caption>\n");
    else {
        std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-rating-card>\n");
        std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center colspan=2><strong>Skill Rating</strong></td></tr>\n");
    }
    // A rating of 1512.4 with deviation 40.2 reads 1512 ± 80.
    row("Rating", whole(p->r) + " &plusmn; " + whole(2.0 * p->rd) + (p->provisional() ? " (provisional)" : ""));
    // The total counts all rated players, including hidden ones, because those keep their places.
    row("Place", std::to_string(p->place) + " of " + std::to_string(g.ratings->players.size()));
    row("Games", std::to_string(p->games));
    row("Last day of play", change(p->dayChange) + " (" + lastDayText(g) + ")");
    row("Last 7 days", change(p->weekChange));
    std::fprintf(out, "</table>\n");
}

namespace {

// Margin above the plot, the plot itself and the strip for the day labels. Their sum, 196, is the
// height given to both forms of the chart.
constexpr int kChartTop = 12;
constexpr int kChartPlotHeight = 160;
constexpr int kChartAxisHeight = 24;

// Where the rating chart's band, line and dots go: the scale in whole
// hundreds around every band.
struct RatingLayout {
    // Scale values are counted from this base, so it is subtracted before a rating is placed and
    // added again for the labels.
    int64_t base = 0;  // the rating at the foot of the scale
    chart::Scale scale;
    chart::Plot plot;
    chart::Slots slots;
    // The rating is rounded to a whole point first, as the scale works in whole numbers.
    int64_t yOf(double v) const { return chart::valueY(plot, scale, 0, static_cast<int64_t>(std::llround(v)) - base); }
};

// Needs at least one day, as the range starts from the first; PlayerChartRating returns earlier
// for an empty history. The steps depend on each other: the scale needs the base, the left margin
// needs the scale's widest label, the width needs the margin, and the slots need the finished
// plot.
RatingLayout ratingLayoutOf(const std::vector<RatingPoint>& days) {
    using namespace chart;
    double lo = days.front().r - 2 * days.front().rd;
    double hi = days.front().r + 2 * days.front().rd;
    for (const RatingPoint& d : days) {
        lo = std::min(lo, d.r - 2 * d.rd);
        hi = std::max(hi, d.r + 2 * d.rd);
    }
    RatingLayout l;
    // floor, not truncation, so that a negative lower edge also goes down: 1437.2 gives 1400 and
    // -30 gives -100.
    l.base = static_cast<int64_t>(std::floor(lo / 100.0)) * 100;
    // The upper edge is rounded up so the band is not cut off. With a base of 1400 and an edge of
    // 1688.3 the scale has to cover 289 points.
    l.scale = scaleFor(static_cast<int64_t>(std::ceil(hi)) - l.base, 4);
    // Room for the longest label plus one character and a small gap.
    l.plot.left = textWidth(std::to_string(l.base + l.scale.top()).size() + 1) + 8;
    l.plot.top = kChartTop;
    l.plot.width = kWidth - l.plot.left - 24;
    l.plot.height = kChartPlotHeight;
    l.slots = slotsFor(l.plot, static_cast<int>(days.size()), 40);
    return l;
}

// The grid lines and the ratings beside them.
void writeRatingGrid(std::FILE* out, const RatingLayout& l) {
    using namespace chart;
    std::fprintf(out, "<g class=\"zs-grid\" stroke=\"currentColor\" stroke-opacity=\"0.3\">\n");
    // Runs down to 0 inclusive, so there is one line more than scale.lines: the foot of the scale
    // gets its own.
    for (int k = l.scale.lines; k >= 0; --k) {
        const std::string y = tenths(valueY(l.plot, l.scale, 0, l.scale.step * k));
        std::fprintf(out, "<line x1=\"%d\" y1=\"%s\" x2=\"%d\" y2=\"%s\"/>\n", l.plot.left, y.c_str(),
                     l.plot.left + l.plot.width, y.c_str());
    }
    std::fprintf(out, "</g>\n<g class=\"zs-scale\" fill=\"currentColor\" text-anchor=\"end\">\n");
    for (int k = l.scale.lines; k >= 0; --k) {
        // The text sits 40 tenths below its line, because y names the baseline and the digits
        // should be level with the line.
        const std::string y = tenths(valueY(l.plot, l.scale, 0, l.scale.step * k) + 40);
        std::fprintf(out, "<text x=\"%d\" y=\"%s\">%lld</text>\n", l.plot.left - 4, y.c_str(),
                     static_cast<long long>(l.base + l.scale.step * k));
    }
    std::fprintf(out, "</g>\n");
}

// The band of twice the deviation around the rating, and the rating's line.
void writeRatingBand(std::FILE* out, const RatingLayout& l, const std::vector<RatingPoint>& days) {
    using namespace chart;
    // The band is one closed shape: along the upper edge from the oldest day to the newest, then
    // back along the lower edge. Walking both edges in the same direction would make the outline
    // cross itself.
    const int n = static_cast<int>(days.size());
    std::fprintf(out, "<polygon class=\"zs-band\" fill=\"currentColor\" fill-opacity=\"0.25\" points=\"");
    for (int i = 0; i < n; ++i) {
        const RatingPoint& d = days[static_cast<size_t>(i)];
        std::fprintf(out, "%s%s,%s", i ? " " : "", tenths(l.slots.centre(i)).c_str(),
                     tenths(l.yOf(d.r + 2 * d.rd)).c_str());
    }
    for (int i = n - 1; i >= 0; --i) {
        const RatingPoint& d = days[static_cast<size_t>(i)];
        // The space in front is unconditional, since the upper edge has written at least one
        // point.
        std::fprintf(out, " %s,%s", tenths(l.slots.centre(i)).c_str(), tenths(l.yOf(d.r - 2 * d.rd)).c_str());
    }
    std::fprintf(out, "\"/>\n<polyline class=\"zs-net\" fill=\"none\" stroke=\"currentColor\" points=\"");
    for (int i = 0; i < n; ++i) {
        std::fprintf(out, "%s%s,%s", i ? " " : "", tenths(l.slots.centre(i)).c_str(),
                     tenths(l.yOf(days[static_cast<size_t>(i)].r)).c_str());
    }
    std::fprintf(out, "\"/>\n");
}

// A dot with its title on every day, and the days' labels where they fit.
void writeRatingDays(std::FILE* out, const RatingLayout& l, const std::vector<RatingPoint>& days) {
    using namespace chart;
    // Drawn after the band and the line, so the dots lie on top. Each dot is grouped with a title
    // holding the day, the rating and twice the deviation.
    const int n = static_cast<int>(days.size());
    std::fprintf(out, "<g class=\"zs-days\" fill=\"currentColor\">\n");
    for (int i = 0; i < n; ++i) {
        const RatingPoint& d = days[static_cast<size_t>(i)];
        std::fprintf(
            out, "<g><title>%s: %s &plusmn; %s</title><circle class=\"zs-net-dot\" cx=\"%s\" cy=\"%s\" r=\"2\"/></g>\n",
            dayText(d.day).c_str(), whole(d.r).c_str(), whole(2 * d.rd).c_str(), tenths(l.slots.centre(i)).c_str(),
            tenths(l.yOf(d.r)).c_str());
    }
    std::fprintf(out, "</g>\n<g class=\"zs-axis\" fill=\"currentColor\" text-anchor=\"middle\">\n");
    // The label writer asks for a day by its index, so it can skip those that do not fit.
    writeDayLabels(out, l.plot, l.slots, n, [&](int i) { return days[static_cast<size_t>(i)].day; });
    std::fprintf(out, "</g>\n");
}

// The lean chart of the compact page: the same grid, band, line and dots,
// their look from the style sheet, each dot's title inside it.
void writeLeanRating(std::FILE* out, const RatingLayout& l, const std::vector<RatingPoint>& days) {
    using namespace chart;
    // Follows the same sequence as the full chart, grid first and dots after the line. A change to
    // the band's geometry has to be made here and in writeRatingBand.
    const int n = static_cast<int>(days.size());
    writeLeanGrid(out, l.plot, l.scale, 0, l.base);
    std::fprintf(out, "<polygon class=\"zs-band\" points=\"");
    for (int i = 0; i < n; ++i) {
        const RatingPoint& d = days[static_cast<size_t>(i)];
        std::fprintf(out, "%s%s,%s", i ? " " : "", tenths(l.slots.centre(i)).c_str(),
                     tenths(l.yOf(d.r + 2 * d.rd)).c_str());
    }
    for (int i = n - 1; i >= 0; --i) {
        const RatingPoint& d = days[static_cast<size_t>(i)];
        std::fprintf(out, " %s,%s", tenths(l.slots.centre(i)).c_str(), tenths(l.yOf(d.r - 2 * d.rd)).c_str());
    }
    std::fprintf(out, "\"/>\n");
    // A single point draws no line, so the element is dropped and the dot stands for the day.
    if (n > 1) {
        std::fprintf(out, "<polyline class=\"zs-net\" points=\"");
        for (int i = 0; i < n; ++i)
            std::fprintf(out, "%s%s,%s", i ? " " : "", tenths(l.slots.centre(i)).c_str(),
                         tenths(l.yOf(days[static_cast<size_t>(i)].r)).c_str());
        std::fprintf(out, "\"/>\n");
    }
    std::fprintf(out, "<g class=\"zs-days\">\n");
    for (int i = 0; i < n; ++i) {
        const RatingPoint& d = days[static_cast<size_t>(i)];
        std::fprintf(out, "<circle cx=\"%s\" cy=\"%s\" r=\"2\"><title>%s: %s &plusmn; %s</title></circle>\n",
                     tenths(l.slots.centre(i)).c_str(), tenths(l.yOf(d.r)).c_str(), dayText(d.day).c_str(),
                     whole(d.r).c_str(), whole(2 * d.rd).c_str());
    }
    std::fprintf(out, "</g>\n");
    writeLeanDayLabels(out, l.plot, l.slots, n, [&](int i) { return days[static_cast<size_t>(i)].day; });
}

}  // namespace

// Both forms share the choice of days, the layout and the description, and differ just in the
// drawing. Players without a rating or a history get no chart.
void PlayerChartRating(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, bool lean) {
    using namespace chart;
    const plyrInfo* player = currentPlayer(players, curPlayer);
    const PlayerRating* p = player ? ratingOf(g, player->index) : nullptr;
    if (!p || p->history.empty()) return;
    // The comparison guards the unsigned subtraction. A history of 150 days starts at 30, one of
    // 80 at 0.
    const size_t first = p->history.size() > kChartDays ? p->history.size() - kChartDays : 0;
    const std::vector<RatingPoint> days(p->history.begin() + static_cast<long>(first), p->history.end());
    const int n = static_cast<int>(days.size());
    // Taken from the chosen days alone, so older extremes do not stretch the scale.
    const RatingLayout layout = ratingLayoutOf(days);

    // Escaped here once because title and description are passed on as finished markup; the
    // description already contains an entity.
    const std::string name = htmlEscape(player->name);
    const RatingPoint& last = days.back();
    const std::string desc = "The rating of " + name + " after each of " + counted(n, "day", "days") + " played, " +
                             dayText(days.front().day) + " to " + dayText(last.day) +
                             "; the band is the rating plus and minus twice its deviation. Last: " + whole(last.r) +
                             " &plusmn; " + whole(2 * last.rd) + ".";
    if (lean) {
        openLeanChart(out, "player-rating", kChartTop + kChartPlotHeight + kChartAxisHeight,
                      name + ": skill rating by day played", desc);
        writeLeanRating(out, layout, days);
        closeChart(out);
        return;
    }
    openChart(out, "player-rating", kChartTop + kChartPlotHeight + kChartAxisHeight,
              name + ": skill rating by day played", desc);
    writeRatingGrid(out, layout);
    writeRatingBand(out, layout, days);
    writeRatingDays(out, layout, days);
    closeChart(out);
}

namespace {

// Shares are seen from the page's player: 30 kills and 20 deaths give a balance of 10 and 60
// percent won.
void rivalRow(std::FILE* out, const pathSet& paths, const glblInfo& g, const Glicko2& self, const Rival& r) {
    const PlayerRating* o = ratingOf(g, r.opponent);
    const int games = r.kills + r.deaths;
    // An opponent without a rating gives nothing to compare, so an even chance is assumed.
    const double expected = o ? expectedShare(self, glicko2Of(*o)) : 0.5;
    // The divisor is kept at 1 or more, so a pairing without games shows 0 percent instead of
    // dividing by zero.
    std::fprintf(out,
                 "  <tr><td>%s</td><td align=right>%d</td><td align=right>%d</td><td align=right>%s</td>"
                 "<td align=right>%s%%</td><td align=right>%s%%</td></tr>\n",
                 featPlayerNameHtml(paths, g, r.opponent).c_str(), r.kills, r.deaths,
                 chart::signedText(r.kills - r.deaths).c_str(),
                 featNumber("%.0f", 100.0 * r.kills / std::max(games, 1)).c_str(),
                 featNumber("%.0f", 100.0 * expected).c_str());
}

// Used for the visible table and for the folded one, so both keep the column order of rivalRow.
void rivalHead(std::FILE* out) {
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th>Opponent</th><th>Kills on</th><th>Deaths by</th><th>Balance</th>"
                 "<th>Won</th><th>Expected</th></tr>\n");
}

}  // namespace

void TablePlayerRivals(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players,
                       int curPlayer, bool everyOpponent) {
    const plyrInfo* player = currentPlayer(players, curPlayer);
    const PlayerRating* me = player ? ratingOf(g, player->index) : nullptr;
    if (!me) return;
    // ratingOf has returned a record, so g.ratings can be dereferenced.
    std::vector<Rival> rivals = rivalsOf(g, *g.ratings, player->index);
    if (rivals.empty()) return;
    // the most games first; equal by the opponent's number
    std::stable_sort(rivals.begin(), rivals.end(),
                     [](const Rival& a, const Rival& b) { return a.kills + a.deaths > b.kills + b.deaths; });
    const Glicko2 self = glicko2Of(*me);
    // (the compact page's card names the two already)
    if (everyOpponent && player->index >= 0 && static_cast<size_t>(player->index) < g.feats.players.size()) {
        const PlayerFeats& pf = g.feats.players[static_cast<size_t>(player->index)];
        // The strings behind c_str() are temporaries that live until the end of this statement.
        // Storing the pointers first would leave them dangling. A negative number means there is
        // no such player and prints "-".
        std::fprintf(out, "<p class=zs-rivals-sum>Nemesis: %s &middot; Favourite victim: %s</p>\n",
                     pf.nemesis >= 0 ? featPlayerNameHtml(paths, g, pf.nemesis).c_str() : "-",
                     pf.victim >= 0 ? featPlayerNameHtml(paths, g, pf.victim).c_str() : "-");
    }
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-rivals data-zs-sortable>\n");
    rivalHead(out);
    // With 23 opponents the full page shows 10 rows and folds 13 away; the compact page shows 5
    // and mentions 18 more.
    const size_t top = std::min(rivals.size(), everyOpponent ? kRivalsShown : kRivalsShownCompact);
    for (size_t i = 0; i < top; ++i) rivalRow(out, paths, g, self, rivals[i]);
    std::fprintf(out, "</table>\n");
    // The compact page states how many are left out without listing them.
    if (rivals.size() > top && !everyOpponent) {
        std::fprintf(out, "<p class=zs-more>and %zu more opponents</p>\n", rivals.size() - top);
    } else if (rivals.size() > top) {
        // The remaining rows follow in a table of their own inside the fold, with its own heading;
        // sorting one table therefore does not move rows into the other.
        std::fprintf(out, "<details class=zs-more><summary>%zu more opponents</summary>\n", rivals.size() - top);
        std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-rivals data-zs-sortable>\n");
        rivalHead(out);
        for (size_t i = top; i < rivals.size(); ++i) rivalRow(out, paths, g, self, rivals[i]);
        std::fprintf(out, "</table>\n</details>\n");
    }
}

}  // namespace zedo
