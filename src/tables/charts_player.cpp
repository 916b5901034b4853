// The player's chart: frags (up), deaths and suicides (down) and the net
// frags (a line) on each day the player played.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/records.h"
#include "stats/activity.h"
#include "tables/charts.h"
#include "tables/charts_svg.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

using namespace chart;

constexpr size_t kDaysShown = 60;  // the last days played
constexpr int kTop = 26;           // room for the legend
constexpr int kPlotHeight = 160;
constexpr int kAxisHeight = 24;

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
        x += 14 + textWidth(std::char_traits<char>::length(item.text)) + 12;
    }
    std::fprintf(out, "</g>\n");
}

}  // namespace

void PlayerChartDays(std::FILE* out, const glblInfo& g, const Settings& settings, const PlayerList& players,
                     int curPlayer) {
    const plyrInfo* player = currentPlayer(players, curPlayer);
    if (!player) return;
    std::vector<PlayerDay> days = playerDays(g, settings, *player);
    if (days.empty()) return;
    const size_t played = days.size();
    if (days.size() > kDaysShown) days.erase(days.begin(), days.end() - static_cast<long>(kDaysShown));
    const int n = static_cast<int>(days.size());

    int up = 0;
    int down = 0;
    const PlayerDay* best = &days.front();
    for (const PlayerDay& d : days) {
        up = std::max(up, d.frags);
        down = std::max(down, d.deaths + d.suis);
        if (d.net() > best->net()) best = &d;
    }
    Scale scale = scaleFor(std::max(up, down), 3);
    const int below = static_cast<int>((down + scale.step - 1) / scale.step);
    scale.lines = static_cast<int>((up + scale.step - 1) / scale.step);
    if (scale.lines + below == 0) scale.lines = 1;

    Plot plot;
    plot.left = textWidth(std::to_string(scale.step * std::max(scale.lines, below)).size() + 1) + 8;
    plot.top = kTop;
    plot.width = kWidth - plot.left - 24;
    plot.height = kPlotHeight;
    const Slots slots = slotsFor(plot, n, 40);

    const std::string name = htmlEscape(player->name);
    const std::string title = name + ": frags, deaths and net frags per day played";
    const bool cut = played > days.size();
    const std::string desc =
        std::string(cut ? "The last " : "") + counted(n, "day", "days") + " played" +
        (cut ? " of " + std::to_string(played) : "") + " by " + name + ", " + dayText(days.front().day) + " to " +
        dayText(days.back().day) +
        ". Frags go up, deaths and suicides down; the line is the net frags, frags minus deaths minus suicides. "
        "Best day: " +
        dayText(best->day) + ", net " + signedText(best->net()) + ".";
    openChart(out, "player-days", kTop + kPlotHeight + kAxisHeight, title, desc);
    writeLegend(out, plot);
    writeGrid(out, plot, scale, below);

    const int64_t zero = valueY(plot, scale, below, 0);
    const int64_t barWidth = std::max<int64_t>(slots.width * 7 / 10, 1);
    const int64_t inset = (slots.width - barWidth) / 2;
    auto yOf = [&](int64_t v) { return valueY(plot, scale, below, v); };

    std::fprintf(out, "<polyline class=\"zs-net\" fill=\"none\" stroke=\"currentColor\" points=\"");
    for (int i = 0; i < n; ++i) {
        std::fprintf(out, "%s%s,%s", i ? " " : "", tenths(slots.centre(i)).c_str(),
                     tenths(yOf(days[static_cast<size_t>(i)].net())).c_str());
    }
    std::fprintf(out, "\"/>\n<g class=\"zs-days\" fill=\"currentColor\">\n");
    for (int i = 0; i < n; ++i) {
        const PlayerDay& d = days[static_cast<size_t>(i)];
        const std::string x = tenths(slots.left(i) + inset);
        const std::string w = tenths(barWidth);
        std::fprintf(out, "<g><title>%s</title>\n", dayFigures(d).c_str());
        if (d.frags > 0) {
            const int64_t y = yOf(d.frags);
            std::fprintf(out, "<rect class=\"zs-frags\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/>\n", x.c_str(),
                         tenths(y).c_str(), w.c_str(), tenths(zero - y).c_str());
        }
        if (d.deaths > 0) {
            const int64_t y = yOf(-d.deaths);
            std::fprintf(out,
                         "<rect class=\"zs-deaths\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" "
                         "fill-opacity=\"0.6\"/>\n",
                         x.c_str(), tenths(zero).c_str(), w.c_str(), tenths(y - zero).c_str());
        }
        if (d.suis > 0) {
            const int64_t from = yOf(-d.deaths);
            const int64_t y = yOf(-d.deaths - d.suis);
            std::fprintf(out,
                         "<rect class=\"zs-suis\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" "
                         "fill-opacity=\"0.35\"/>\n",
                         x.c_str(), tenths(from).c_str(), w.c_str(), tenths(y - from).c_str());
        }
        std::fprintf(out, "<circle class=\"zs-net-dot\" cx=\"%s\" cy=\"%s\" r=\"2.5\"/>\n</g>\n",
                     tenths(slots.centre(i)).c_str(), tenths(yOf(d.net())).c_str());
    }
    std::fprintf(out, "</g>\n<g class=\"zs-axis\" fill=\"currentColor\" text-anchor=\"middle\">\n");
    const int step = labelStep(slots, textWidth(6) + 8, {});
    const int64_t half = static_cast<int64_t>(textWidth(6)) * 10 / 2;
    for (int i = 0; i < n; ++i) {
        if ((n - 1 - i) % step != 0) continue;
        const int64_t x = slots.centre(i);
        if (x - half < 0 || x + half > static_cast<int64_t>(kWidth) * 10) continue;
        writeAxisLabel(out, x, plot, shortDayText(days[static_cast<size_t>(i)].day));
    }
    std::fprintf(out, "</g>\n");
    closeChart(out);
}

}  // namespace zedo
