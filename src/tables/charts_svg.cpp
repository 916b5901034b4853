// The drawing pieces of the charts: frame, scale, slots, labels, numbers.
#include "tables/charts_svg.h"

#include <cinttypes>
#include <string>

#include "base/dates.h"

namespace zedo::chart {

namespace {

// Does the integer arithmetic of the charts and writes the markup they share. A chart takes a
// Scale from its largest value and Slots from its plot, then opens the svg element, writes the
// grid, its own marks and the labels, and ends with closeChart, which serves both the full and the
// lean form. Output goes straight to the stream, so the order of calls is the order of the markup.
// Plot is in whole units, while slots and value positions are in tenths, hence the many factors of
// 10.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kWeekdaysShort[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

std::string number(int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, n);
    return buf;
}

}  // namespace

// Writes a count of tenths as a decimal, without a trailing zero: 125 gives "12.5", 120 gives "12"
// and -5 gives "-0.5". The sign is written apart because -5 / 10 is 0 and would lose it; the
// unsigned magnitude also holds for the lowest int64_t.
std::string tenths(int64_t v) {
    // written by hand: a chart writes thousands of these a page
    const uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string text;
    if (v < 0) text += '-';
    text += std::to_string(a / 10);
    if (a % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + a % 10);
    }
    return text;
}

// An estimate of 8 units a character; no font is measured. Margins and label spacing both build on
// it.
int textWidth(size_t chars) { return static_cast<int>(chars) * 8; }

std::string counted(int64_t n, const char* one, const char* many) {
    std::string text = number(n);
    text += ' ';
    text += n == 1 ? one : many;
    return text;
}

// Zero gets no sign; a negative number brings its own.
std::string signedText(int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, n > 0 ? "+%" PRId64 : "%" PRId64, n);
    return buf;
}

std::string percentText(int64_t part, int64_t whole) {
    if (whole <= 0) return "0.0";
    const int64_t magnitude = part < 0 ? -part : part;
    // Adding half of the divisor rounds to the nearest tenth: 2 of 3 is (4000 + 3) / 6 = 667, so
    // "66.7". The sign is put back below only if the result is not zero, so there is no "-0.0".
    const int64_t t = (magnitude * 2000 + whole) / (2 * whole);  // tenths of a per cent, rounded
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%" PRId64 ".%" PRId64, part < 0 && t != 0 ? "-" : "", t / 10, t % 10);
    return buf;
}

// The month and day are read from the end of the text, so a longer year does no harm: 2024-03-07
// gives "Mar 7". The length check keeps those indexes inside the string.
std::string shortDayText(int64_t day) {
    const std::string iso = dayText(day);  // YYYY-MM-DD, the year may be longer
    const size_t n = iso.size();
    if (n < 10) return iso;
    const int month = (iso[n - 5] - '0') * 10 + (iso[n - 4] - '0');
    const int dom = (iso[n - 2] - '0') * 10 + (iso[n - 1] - '0');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s %d", month >= 1 && month <= 12 ? kMonths[month - 1] : "???", dom);
    return buf;
}

// The double remainder folds any number into 0 to 6: -1 gives Sunday, 7 gives Monday.
const char* weekdayName(int mondayFirst) { return kWeekdays[((mondayFirst % 7) + 7) % 7]; }
const char* weekdayShort(int mondayFirst) { return kWeekdaysShort[((mondayFirst % 7) + 7) % 7]; }

// Tries the steps 1, 2, 5, 10, 20, 50 and so on, and takes the first that reaches max in maxLines
// steps or fewer. For 137 and 4 lines, 20 would need 7 and 50 needs 3, so the scale ends at 150.
// maxLines must be at least 1, or no step would ever fit.
Scale scaleFor(int64_t max, int maxLines) {
    Scale s;
    if (max <= 0) return s;
    for (int64_t power = 1;; power *= 10) {
        for (const int64_t m : {1, 2, 5}) {
            const int64_t step = m * power;
            const int64_t lines = (max + step - 1) / step;
            if (lines <= maxLines) {
                s.step = step;
                s.lines = static_cast<int>(lines);
                return s;
            }
        }
    }
}

Slots slotsFor(const Plot& plot, int count, int maxWidth) {
    Slots s;
    s.count = count;
    if (count <= 0) return s;
    s.width = static_cast<int64_t>(plot.width) * 10 / count;
    if (maxWidth > 0 && s.width > static_cast<int64_t>(maxWidth) * 10) s.width = static_cast<int64_t>(maxWidth) * 10;
    // Centres the slots in the plot, taking up both the division's remainder and the space a
    // maximum width leaves. Three slots of 400 tenths in a plot 600 units wide leave 4800, so they
    // start 2400 tenths in.
    s.x0 = static_cast<int64_t>(plot.left) * 10 + (static_cast<int64_t>(plot.width) * 10 - s.width * count) / 2;
    return s;
}

int labelStep(const Slots& slots, int labelWidth, const std::vector<int>& steps) {
    if (slots.width <= 0) return 1;
    // The slots one label covers, rounded up: 56 units over slots of 50 tenths need 12. The first
    // allowed step that is large enough wins, so `steps` must ascend; if none is, the need itself
    // is used. The result is never below 1 for positive steps, since callers divide by it.
    const int64_t need = (static_cast<int64_t>(labelWidth) * 10 + slots.width - 1) / slots.width;
    for (const int s : steps) {
        if (s >= need) return s;
    }
    return static_cast<int>(need < 1 ? 1 : need);
}

// The title and description are written as they are, so the caller escapes them. `height` covers
// the plot and the room above and below it, in viewBox units.
void openChart(std::FILE* out, const char* kind, int height, const std::string& title, const std::string& desc) {
    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"zs-chart zs-chart-%s\" role=\"img\" "
                 "viewBox=\"0 0 %d %d\" width=\"100%%\" preserveAspectRatio=\"xMidYMid meet\" font-size=\"%d\">\n",
                 kind, kWidth, height, kFontSize);
    std::fprintf(out, "<title>%s</title>\n<desc>%s</desc>\n", title.c_str(), desc.c_str());
}

void closeChart(std::FILE* out) { std::fprintf(out, "</svg>\n"); }

// SVG's y grows downwards, so the distance is measured from the scale's top. With a plot at 10,
// 140 high, and 3 steps of 50 up to 150, the value 100 lies at 100 + 1400 * 50 / 150 = 566 tenths.
// Values below zero need `below` steps under the zero line; lines + below must not be 0, as it
// divides.
int64_t valueY(const Plot& plot, const Scale& scale, int below, int64_t v) {
    const int64_t range = scale.step * (scale.lines + below);
    return static_cast<int64_t>(plot.top) * 10 + static_cast<int64_t>(plot.height) * 10 * (scale.top() - v) / range;
}

void writeGrid(std::FILE* out, const Plot& plot, const Scale& scale, int below) {
    std::fprintf(out, "<g class=\"zs-grid\" stroke=\"currentColor\" stroke-opacity=\"0.3\">\n");
    for (int k = scale.lines; k >= -below; --k) {
        const std::string y = tenths(valueY(plot, scale, below, scale.step * k));
        std::fprintf(out, "<line x1=\"%d\" y1=\"%s\" x2=\"%d\" y2=\"%s\"/>\n", plot.left, y.c_str(),
                     plot.left + plot.width, y.c_str());
    }
    std::fprintf(out, "</g>\n<g class=\"zs-scale\" fill=\"currentColor\" text-anchor=\"end\">\n");
    for (int k = scale.lines; k >= -below; --k) {
        // The 40 tenths put the text's baseline 4 units under its grid line, so that the line
        // meets the figure near its middle.
        const std::string y = tenths(valueY(plot, scale, below, scale.step * k) + 40);
        std::fprintf(out, "<text x=\"%d\" y=\"%s\">%s</text>\n", plot.left - 4, y.c_str(),
                     number(scale.step * k).c_str());
    }
    std::fprintf(out, "</g>\n");
}

// The text is centred on x only inside a group with text-anchor "middle", which the caller opens.
void writeAxisLabel(std::FILE* out, int64_t x, const Plot& plot, const std::string& text) {
    std::fprintf(out, "<text x=\"%s\" y=\"%d\">%s</text>\n", tenths(x).c_str(), plot.bottom() + 16, text.c_str());
}

void writeDayLabels(std::FILE* out, const Plot& plot, const Slots& slots, int count,
                    const std::function<int64_t(int)>& dayAt) {
    const int step = labelStep(slots, textWidth(6) + 8, {});
    const int64_t half = static_cast<int64_t>(textWidth(6)) * 10 / 2;
    for (int i = 0; i < count; ++i) {
        // Counted from the last day, which is thus the first to get a label: 10 days at a step of
        // 4 label the slots 9, 5 and 1.
        if ((count - 1 - i) % step != 0) continue;
        const int64_t x = slots.centre(i);
        if (x - half < 0 || x + half > static_cast<int64_t>(kWidth) * 10) continue;
        writeAxisLabel(out, x, plot, shortDayText(dayAt(i)));
    }
}

// Without an xmlns this is SVG only inside an HTML page, where the parser supplies the namespace.
void openLeanChart(std::FILE* out, const char* kind, int height, const std::string& title, const std::string& desc) {
    std::fprintf(out, "<svg class=\"zs-chart zs-chart-%s zs-lean\" role=\"img\" viewBox=\"0 0 %d %d\">\n", kind, kWidth,
                 height);
    std::fprintf(out, "<title>%s</title>\n<desc>%s</desc>\n", title.c_str(), desc.c_str());
}

// One path draws all the grid lines, each a move and a relative horizontal stroke. labelBase is
// added to the printed figures only and moves nothing: with a base of 1000 and a step of 50, the
// second line reads 1100.
void writeLeanGrid(std::FILE* out, const Plot& plot, const Scale& scale, int below, int64_t labelBase) {
    std::fprintf(out, "<path class=\"zs-grid\" d=\"");
    for (int k = scale.lines; k >= -below; --k)
        std::fprintf(out, "M%d %sh%d", plot.left, tenths(valueY(plot, scale, below, scale.step * k)).c_str(),
                     plot.width);
    std::fprintf(out, "\"/>\n<g class=\"zs-scale\">");
    for (int k = scale.lines; k >= -below; --k) {
        const std::string y = tenths(valueY(plot, scale, below, scale.step * k) + 40);
        std::fprintf(out, "<text x=\"%d\" y=\"%s\">%s</text>", plot.left - 4, y.c_str(),
                     number(labelBase + scale.step * k).c_str());
    }
    std::fprintf(out, "</g>\n");
}

// Picks the same days as writeDayLabels but writes its own group, so the caller must not open one.
void writeLeanDayLabels(std::FILE* out, const Plot& plot, const Slots& slots, int count,
                        const std::function<int64_t(int)>& dayAt) {
    const int step = labelStep(slots, textWidth(6) + 8, {});
    const int64_t half = static_cast<int64_t>(textWidth(6)) * 10 / 2;
    std::fprintf(out, "<g class=\"zs-axis\">");
    for (int i = 0; i < count; ++i) {
        if ((count - 1 - i) % step != 0) continue;
        const int64_t x = slots.centre(i);
        if (x - half < 0 || x + half > static_cast<int64_t>(kWidth) * 10) continue;
        std::fprintf(out, "<text x=\"%s\" y=\"%d\">%s</text>", tenths(x).c_str(), plot.bottom() + 16,
                     shortDayText(dayAt(i)).c_str());
    }
    std::fprintf(out, "</g>\n");
}

}  // namespace zedo::chart
