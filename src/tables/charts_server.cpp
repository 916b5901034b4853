// The server's charts: incidents per day of play, by hour of the clock and by
// day of the week, as bars over a value scale.
#include "tables/charts_server.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "model/records.h"
#include "stats/activity.h"
#include "tables/charts_svg.h"

namespace zedo {

namespace {

using namespace chart;

// Turns the server's activity counts into bar charts. ChartDays, ChartHours and ChartWeekdays each
// take fresh counts from serverActivity and return without writing when there is nothing to show;
// ChartHours hands its counts on to chartHourCounts, which also takes hour counts from elsewhere.
// Each chart is described in a BarChart, and writeBarChart alone writes the markup, so a change
// there shows in all of them. Margins and label widths are whole units, while slot, bar and value
// positions are tenths of a unit.
constexpr int kDaysShown = 120;  // the last days of play in the day chart
constexpr int kTop = 10;
constexpr int kPlotHeight = 140;
constexpr int kAxisHeight = 24;  // the labels under the plot

struct Bar {
    int slot = 0;
    int value = 0;
    std::string title;
};

// What writeBarChart needs to know about one chart. The title, the description and the bars'
// titles go into the markup unescaped, so they must be HTML-safe. `label` is called with slot
// numbers from 0 to slots - 1 and must be set, since calling an empty std::function throws.
struct BarChart {
    const char* kind = "";
    std::string title;
    std::string desc;
    int slots = 0;
    int maxSlotWidth = 0;  // units; 0: the slots share the plot's width
    int rightMargin = 8;
    std::vector<Bar> bars;  // by slot; a slot without a bar is a gap
    std::function<std::string(int)> label;
    size_t labelChars = 0;       // the longest label
    std::vector<int> steps;      // the label steps allowed, smallest first (empty: any)
    bool labelsFromEnd = false;  // the last slot always has its label
};

// The remainder lets hourRange pass h + 1 for the last hour: 23 gives "23:00 to 00:00".
std::string hourText(int h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:00", h % 24);
    return buf;
}

std::string hourRange(int h) { return hourText(h) + " to " + hourText(h + 1); }

std::string incidents(int64_t n) { return counted(n, "incident", "incidents"); }

// The scale comes first because its top value sets the left margin: a top of 200 has three
// characters, so the plot starts at 3 * 8 + 8 = 32 units. Only then are the plot's width and the
// slots known.
void writeBarChart(std::FILE* out, const BarChart& c) {
    int max = 0;
    for (const Bar& b : c.bars) max = std::max(max, b.value);
    const Scale scale = scaleFor(max, 4);
    Plot plot;
    plot.left = textWidth(std::to_string(scale.top()).size()) + 8;
    plot.top = kTop;
    plot.width = kWidth - plot.left - c.rightMargin;
    plot.height = kPlotHeight;
    const Slots slots = slotsFor(plot, c.slots, c.maxSlotWidth);

    openChart(out, c.kind, kTop + kPlotHeight + kAxisHeight, c.title, c.desc);
    writeGrid(out, plot, scale, 0);
    const int64_t bottom = static_cast<int64_t>(plot.bottom()) * 10;
    // A bar fills eight tenths of its slot and the rest is split between both sides: a slot of 400
    // tenths has a bar of 320, set in by 40. The minimum of 1 keeps a bar from vanishing in a very
    // narrow slot.
    const int64_t barWidth = std::max<int64_t>(slots.width * 8 / 10, 1);
    std::fprintf(out, "<g class=\"zs-bars\" fill=\"currentColor\">\n");
    for (const Bar& b : c.bars) {
        const int64_t y = valueY(plot, scale, 0, b.value);
        std::fprintf(out,
                     "<rect class=\"zs-bar\" x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"><title>%s</title></rect>\n",
                     tenths(slots.left(b.slot) + (slots.width - barWidth) / 2).c_str(), tenths(y).c_str(),
                     tenths(barWidth).c_str(), tenths(bottom - y).c_str(), b.title.c_str());
    }
    std::fprintf(out, "</g>\n<g class=\"zs-axis\" fill=\"currentColor\" text-anchor=\"middle\">\n");
    const int labelWidth = textWidth(c.labelChars) + 8;
    const int step = labelStep(slots, labelWidth, c.steps);
    // Half of the longest label, in tenths, stands for every label: six characters are 48 units,
    // so 240 tenths on each side of the slot's centre.
    const int64_t half = static_cast<int64_t>(textWidth(c.labelChars)) * 10 / 2;
    for (int i = 0; i < c.slots; ++i) {
        // Counting from the end puts the last slot at 0, which every step divides, so the newest
        // day is labelled and the gaps fall at the start.
        const int from = c.labelsFromEnd ? c.slots - 1 - i : i;
        if (from % step != 0) continue;
        const int64_t x = slots.centre(i);
        if (x - half < 0 || x + half > static_cast<int64_t>(kWidth) * 10) continue;  // no label past the edge
        writeAxisLabel(out, x, plot, c.label(i));
    }
    std::fprintf(out, "</g>\n");
    closeChart(out);
}

// The first slot with the most (`most`) or the fewest incidents.
int extremeOf(const int* counts, int n, bool most) {
    int at = 0;
    for (int i = 1; i < n; ++i) {
        // Both comparisons are strict, so a tie keeps the earlier slot: counts 3, 7, 7 give slot 1
        // for the most.
        if (most ? counts[i] > counts[at] : counts[i] < counts[at]) at = i;
    }
    return at;
}

// Brings any setting into 0 to 23, negative ones too: -2 gives "22:00".
std::string dayStartText(const Settings& settings) { return hourText(((settings.dayStartsAt % 24) + 24) % 24); }

}  // namespace

void ChartDays(std::FILE* out, const glblInfo& g, const Settings& settings) {
    const ServerActivity a = serverActivity(g, settings);
    if (a.days.empty()) return;
    const int64_t last = a.days.back().day;
    // The window is counted in calendar days, not in days with play: it ends at the last day and
    // reaches back 119 days at most. This relies on a.days being in ascending order.
    const int64_t first = std::max(a.days.front().day, last - (kDaysShown - 1));
    BarChart c;
    c.kind = "days";
    c.slots = static_cast<int>(last - first + 1);
    c.maxSlotWidth = 40;
    c.rightMargin = 24;
    const DayIncidents* busiest = nullptr;
    int total = 0;
    for (const DayIncidents& d : a.days) {
        if (d.day < first) continue;
        total += d.incidents;
        // The last day is always inside the window, so `busiest` is set before the description
        // reads it. On a tie the earlier day stays.
        if (!busiest || d.incidents > busiest->incidents) busiest = &d;
        c.bars.push_back(
            {static_cast<int>(d.day - first), d.incidents,
             dayText(d.day) + ", " + weekdayName((weekdayOfDay(d.day) + 6) % 7) + ": " + incidents(d.incidents)});
    }
    c.title = "Incidents per day";
    const bool cut = a.days.front().day < first;
    c.desc = std::string(cut ? "The last " : "") + counted(c.slots, "day", "days") + (cut ? " of the log" : "") + ", " +
             dayText(first) + " to " + dayText(last) + ", a day starting at " + dayStartText(settings) + ": " +
             counted(static_cast<int64_t>(c.bars.size()), "day", "days") + " with play, " + incidents(total) +
             ". Busiest day: " + dayText(busiest->day) + ", " + incidents(busiest->incidents) + ".";
    c.label = [first](int i) { return shortDayText(first + i); };
    c.labelChars = 6;
    // Beyond 3 the steps are whole weeks, so the labels then fall on the same weekday. If a label
    // needs 12 slots, the step is 14.
    c.steps = {1, 2, 3, 7, 14, 21, 28, 56, 112};
    // The right margin of 24 units is half of a six-character label, which leaves the last day's
    // label room inside the edge.
    c.labelsFromEnd = true;
    writeBarChart(out, c);
}

void ChartHours(std::FILE* out, const glblInfo& g, const Settings& settings) {
    const ServerActivity a = serverActivity(g, settings);
    if (a.incidents == 0) return;
    chartHourCounts(out, a.hours, "hours", "Incidents by hour of the day",
                    "Incidents by the hour of the server's clock", false);
}

void chartHourCounts(std::FILE* out, const std::array<int, 24>& hours, const char* kind, const std::string& title,
                     const std::string& what, bool shares) {
    int total = 0;
    for (const int n : hours) total += n;
    // With no incidents there is no busiest hour to name.
    if (total == 0) return;
    BarChart c;
    c.kind = kind;
    c.slots = 24;
    for (int h = 0; h < 24; ++h) {
        const int n = hours[static_cast<size_t>(h)];
        c.bars.push_back(
            {h, n, hourRange(h) + ": " + incidents(n) + (shares ? ", " + percentText(n, total) + "%" : "")});
    }
    const int busiest = extremeOf(hours.data(), 24, true);
    const int quietest = extremeOf(hours.data(), 24, false);
    c.title = title;
    c.desc = what + ", " + incidents(total) + " in all. Busiest hour: " + hourRange(busiest) + ", " +
             incidents(hours[static_cast<size_t>(busiest)]) + ". Quietest hour: " + hourRange(quietest) + ", " +
             incidents(hours[static_cast<size_t>(quietest)]) + ".";
    c.label = [](int h) { return hourText(h).substr(0, 2); };
    c.labelChars = 2;
    // Each step divides 24, so the labels keep an even rhythm around the clock.
    c.steps = {1, 2, 3, 4, 6, 12};
    writeBarChart(out, c);
}

void ChartWeekdays(std::FILE* out, const glblInfo& g, const Settings& settings) {
    const ServerActivity a = serverActivity(g, settings);
    if (a.incidents == 0) return;
    BarChart c;
    c.kind = "weekdays";
    c.slots = 7;
    for (int d = 0; d < 7; ++d)
        c.bars.push_back({d, a.weekdays[static_cast<size_t>(d)],
                          std::string(weekdayName(d)) + ": " + incidents(a.weekdays[static_cast<size_t>(d)])});
    const int busiest = extremeOf(a.weekdays.data(), 7, true);
    const int quietest = extremeOf(a.weekdays.data(), 7, false);
    c.title = "Incidents by day of the week";
    c.desc = "Incidents by day of the week, Monday to Sunday, a day starting at " + dayStartText(settings) + ": " +
             incidents(a.incidents) + " in all. Busiest day: " + weekdayName(busiest) + ", " +
             incidents(a.weekdays[static_cast<size_t>(busiest)]) + ". Quietest day: " + weekdayName(quietest) + ", " +
             incidents(a.weekdays[static_cast<size_t>(quietest)]) + ".";
    c.label = [](int d) { return std::string(weekdayShort(d)); };
    c.labelChars = 3;
    // The names stand under all seven bars or, where they would not fit, under Monday alone.
    c.steps = {1, 7};
    writeBarChart(out, c);
}

}  // namespace zedo
