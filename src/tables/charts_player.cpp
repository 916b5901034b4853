// The player's chart: frags (up), deaths and suicides (down) and the net
// frags (a line) on each day the player played.
#include "tables/charts_player.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/records.h"
#include "stats/activity.h"
#include "tables/charts_svg.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

using namespace chart;

// Draws one player's days as an SVG chart, with frags above a zero line and deaths and suicides
// stacked below it. The days are cut to the newest 60 first, because the extremes, the scale and
// the description are taken from what remains. The scale then fixes the left margin, and the
// margin fixes the slots. Positions inside the plot are integers in tenths of a unit, turned into
// text by tenths(). Shapes written later cover earlier ones, so the order of output is also the
// order of layers.
constexpr size_t kDaysShown = 60;  // the last days played
constexpr int kTop = 26;           // room for the legend
constexpr int kPlotHeight = 160;
constexpr int kAxisHeight = 24;

// The + 6 and % 7 turn weekdayOfDay's numbering into the one weekdayName takes, which starts one
// day later: 1 becomes 0, and 0 becomes 6.
std::string dayFigures(const PlayerDay& d) {
    return dayText(d.day) + ", " + weekdayName((weekdayOfDay(d.day) + 6) % 7) + ": " +
           counted(d.frags, "frag", "frags") + ", " + counted(d.deaths, "death", "deaths") + ", " +
           counted(d.suis, "suicide", "suicides") + "; net " + signedText(d.net()) + ", netto " +
           percentText(d.net(), d.incidents()) + "%";
}

void writeLegend(std::FILE* out, const Plot& plot) {
    struct Item {
        const char* cls;
        const char* text;
        const char* fill;
    };
    // The third text is a whole attribute with its leading space, so an empty one leaves the tag
    // well formed. The opacities repeat those of the bars below and have to change together with
    // them.
    const Item items[] = {{"zs-frags", "Frags", ""},
                          {"zs-deaths", "Deaths", " fill-opacity=\"0.6\""},
                          {"zs-suis", "Suicides", " fill-opacity=\"0.35\""},
                          {"zs-net-dot", "Net", ""}};
    std::fprintf(out, "<g class=\"zs-legend\" fill=\"currentColor\">\n");
    int x = plot.left;
    for (const Item& item : items) {
        std::fprintf(out, "<rect class=\"%s\" x=\"%d\" y=\"6\" width=\"10\" height=\"10\"%s/>\n", item.cls, x,
                     item.fill);
        std::fprintf(out, "<text x=\"%d\" y=\"15\">%s</text>\n", x + 14, item.text);
        // Moves past the square and its gap (14), the estimated width of the word, and 12 of space
        // before the next item.
        x += 14 + textWidth(std::char_traits<char>::length(item.text)) + 12;
    }
    std::fprintf(out, "</g>\n");
}

// The scale of the chart: frags above the zero line, deaths and suicides
// below it; `below` gets the grid lines under the zero line.
Scale scaleOf(const std::vector<PlayerDay>& days, int& below) {
    int up = 0;
    int down = 0;
    for (const PlayerDay& d : days) {
        up = std::max(up, d.frags);
        down = std::max(down, d.deaths + d.suis);
    }
    Scale scale = scaleFor(std::max(up, down), 3);
    below = static_cast<int>((down + scale.step - 1) / scale.step);
    scale.lines = static_cast<int>((up + scale.step - 1) / scale.step);
    if (scale.lines + below == 0) scale.lines = 1;
    return scale;
}

// The chart's description in words: the days shown of the `played` ones,
// how the bars and the line read, and the best day.
std::string descriptionOf(const std::vector<PlayerDay>& days, size_t played, const std::string& name) {
    const PlayerDay* best = &days.front();
    for (const PlayerDay& d : days) {
        if (d.net() > best->net()) best = &d;
    }
    const int n = static_cast<int>(days.size());
    const bool cut = played > days.size();
    return std::string(cut ? "The last " : "") + counted(n, "day", "days") + " played" +
           (cut ? " of " + std::to_string(played) : "") + " by " + name + ", " + dayText(days.front().day) + " to " +
           dayText(days.back().day) +
           ". Frags go up, deaths and suicides down; the line is the net frags, frags minus deaths minus suicides. "
           "Best day: " +
           dayText(best->day) + ", net " + signedText(best->net()) + ".";
}

// Where the bars and the line of the chart go.
struct DayLayout {
    Plot plot;
    Scale scale;
    int below = 0;
    Slots slots;
    int64_t zero = 0;      // the zero line
    int64_t barWidth = 0;  // a bar, in tenths
    int64_t inset = 0;     // from a slot's left to its bar
    int64_t yOf(int64_t v) const { return valueY(plot, scale, below, v); }
};

DayLayout layoutOf(const std::vector<PlayerDay>& days) {
    DayLayout l;
    l.scale = scaleOf(days, l.below);
    l.plot.left = textWidth(std::to_string(l.scale.step * std::max(l.scale.lines, l.below)).size() + 1) + 8;
    l.plot.top = kTop;
    l.plot.width = kWidth - l.plot.left - 24;
    l.plot.height = kPlotHeight;
    l.slots = slotsFor(l.plot, static_cast<int>(days.size()), 40);
    l.zero = l.yOf(0);
    l.barWidth = std::max<int64_t>(l.slots.width * 7 / 10, 1);
    l.inset = (l.slots.width - l.barWidth) / 2;
    return l;
}

// The line of the net frags through the days' centres.
void writeNetLine(std::FILE* out, const DayLayout& l, const std::vector<PlayerDay>& days, bool lean = false) {
    std::fprintf(out, lean ? "<polyline class=\"zs-net\" points=\""
                           : "<polyline class=\"zs-net\" fill=\"none\" stroke=\"currentColor\" points=\"");
    for (size_t i = 0; i < days.size(); ++i) {
        const int slot = static_cast<int>(i);
        std::fprintf(out, "%s%s,%s", i ? " " : "", tenths(l.slots.centre(slot)).c_str(),
                     tenths(l.yOf(days[i].net())).c_str());
    }
    std::fprintf(out, "\"/>\n");
}

// The bars of one day under its title: frags up, deaths and suicides down,
// and the dot of its net frags.
void writeDayBars(std::FILE* out, const DayLayout& l, const PlayerDay& d, int slot) {
    const std::string x = tenths(l.slots.left(slot) + l.inset);
    const std::string w = tenths(l.barWidth);
    std::fprintf(out, "<g><title>%s</title>\n", dayFigures(d).c_str());
    if (d.frags > 0) {
        const int64_t y = l.yOf(d.frags);
        std::fprintf(out, "<rect class=\"zs-frags\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/>\n", x.c_str(),
                     tenths(y).c_str(), w.c_str(), tenths(l.zero - y).c_str());
    }
    if (d.deaths > 0) {
        const int64_t y = l.yOf(-d.deaths);
        std::fprintf(out,
                     "<rect class=\"zs-deaths\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" "
                     "fill-opacity=\"0.6\"/>\n",
                     x.c_str(), tenths(l.zero).c_str(), w.c_str(), tenths(y - l.zero).c_str());
    }
    if (d.suis > 0) {
        const int64_t from = l.yOf(-d.deaths);
        const int64_t y = l.yOf(-d.deaths - d.suis);
        std::fprintf(out,
                     "<rect class=\"zs-suis\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" "
                     "fill-opacity=\"0.35\"/>\n",
                     x.c_str(), tenths(from).c_str(), w.c_str(), tenths(y - from).c_str());
    }
    std::fprintf(out, "<circle class=\"zs-net-dot\" cx=\"%s\" cy=\"%s\" r=\"2.5\"/>\n</g>\n",
                 tenths(l.slots.centre(slot)).c_str(), tenths(l.yOf(d.net())).c_str());
}

// The days' labels under the chart, counted from the last day, where they fit.
void writeDayLabels(std::FILE* out, const DayLayout& l, const std::vector<PlayerDay>& days) {
    chart::writeDayLabels(out, l.plot, l.slots, static_cast<int>(days.size()),
                          [&](int i) { return days[static_cast<size_t>(i)].day; });
}

// The lean chart of the compact page: the same bars and line, the bars as
// paths of the short classes f, d and s (frags, deaths, suicides), their
// look from the style sheet, a shorter title per day, and the
// dots of the net frags only where there is no line to show them.
void writeLeanChart(std::FILE* out, const DayLayout& l, const std::vector<PlayerDay>& days) {
    std::fprintf(out, "<g class=\"zs-legend\">");
    int x = l.plot.left;
    for (const auto& [cls, text] : {std::pair{"zs-frags", "Frags"}, std::pair{"zs-deaths", "Deaths"},
                                    std::pair{"zs-suis", "Suicides"}, std::pair{"zs-net-dot", "Net"}}) {
        std::fprintf(out, "<path class=\"%s\" d=\"M%d 6h10v10h-10z\"/><text x=\"%d\" y=\"15\">%s</text>", cls, x,
                     x + 14, text);
        x += 14 + textWidth(std::char_traits<char>::length(text)) + 12;
    }
    std::fprintf(out, "</g>\n");
    writeLeanGrid(out, l.plot, l.scale, l.below, 0);
    if (days.size() > 1) writeNetLine(out, l, days, true);
    const std::string w = tenths(l.barWidth);
    std::fprintf(out, "<g class=\"zs-days\">\n");
    for (size_t i = 0; i < days.size(); ++i) {
        const PlayerDay& d = days[i];
        const int slot = static_cast<int>(i);
        const std::string x0 = tenths(l.slots.left(slot) + l.inset);
        std::fprintf(out, "<g><title>%s: %s, %s, %s, net %s</title>", dayText(d.day).c_str(),
                     counted(d.frags, "frag", "frags").c_str(), counted(d.deaths, "death", "deaths").c_str(),
                     counted(d.suis, "suicide", "suicides").c_str(), signedText(d.net()).c_str());
        auto bar = [&](const char* cls, int64_t from, int64_t to) {
            std::fprintf(out, "<path class=\"%s\" d=\"M%s %sh%sV%sh-%sz\"/>", cls, x0.c_str(), tenths(from).c_str(),
                         w.c_str(), tenths(to).c_str(), w.c_str());
        };
        if (d.frags > 0) bar("f", l.yOf(d.frags), l.zero);
        if (d.deaths > 0) bar("d", l.zero, l.yOf(-d.deaths));
        if (d.suis > 0) bar("s", l.yOf(-d.deaths), l.yOf(-d.deaths - d.suis));
        if (days.size() == 1)
            std::fprintf(out, "<circle cx=\"%s\" cy=\"%s\" r=\"2.5\"/>", tenths(l.slots.centre(slot)).c_str(),
                         tenths(l.yOf(d.net())).c_str());
        std::fprintf(out, "</g>\n");
    }
    std::fprintf(out, "</g>\n");
    chart::writeLeanDayLabels(out, l.plot, l.slots, static_cast<int>(days.size()),
                              [&](int i) { return days[static_cast<size_t>(i)].day; });
}

}  // namespace

void PlayerChartDays(std::FILE* out, const glblInfo& g, const Settings& settings, const PlayerList& players,
                     int curPlayer, bool lean) {
    const plyrInfo* player = currentPlayer(players, curPlayer);
    if (!player) return;
    std::vector<PlayerDay> days = playerDays(g, settings, *player);
    if (days.empty()) return;
    const size_t played = days.size();
    if (days.size() > kDaysShown) days.erase(days.begin(), days.end() - static_cast<long>(kDaysShown));

    const DayLayout layout = layoutOf(days);
    const std::string name = htmlEscape(player->name);
    const std::string title = name + ": frags, deaths and net frags per day played";
    if (lean) {
        openLeanChart(out, "player-days", kTop + kPlotHeight + kAxisHeight, title, descriptionOf(days, played, name));
        writeLeanChart(out, layout, days);
        closeChart(out);
        return;
    }
    openChart(out, "player-days", kTop + kPlotHeight + kAxisHeight, title, descriptionOf(days, played, name));
    writeLegend(out, layout.plot);
    writeGrid(out, layout.plot, layout.scale, layout.below);
    writeNetLine(out, layout, days);
    std::fprintf(out, "<g class=\"zs-days\" fill=\"currentColor\">\n");
    for (size_t i = 0; i < days.size(); ++i) writeDayBars(out, layout, days[i], static_cast<int>(i));
    std::fprintf(out, "</g>\n<g class=\"zs-axis\" fill=\"currentColor\" text-anchor=\"middle\">\n");
    writeDayLabels(out, layout, days);
    std::fprintf(out, "</g>\n");
    closeChart(out);
}

}  // namespace zedo
