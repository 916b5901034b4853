// The drawing pieces that the charts share: the frame of a chart, its scale,
// its slots and labels, and numbers written without a locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zedo::chart {

inline constexpr int kWidth = 480;  // the viewBox's width; the page scales it
inline constexpr int kFontSize = 12;

// A length in tenths of a unit as SVG text: "12", "12.5", "-3.2"; never a
// locale's decimal sign.
std::string tenths(int64_t v);
// The width a label of `chars` characters may take, generously (wide fonts
// included).
int textWidth(size_t chars);
// "1 incident", "2 incidents".
std::string counted(int64_t n, const char* one, const char* many);
// A signed number: "+3", "0", "-2".
std::string signedText(int64_t n);
// `part` in per cent of `whole`, rounded to a tenth: "14.3", "-100.0"; "0.0"
// when whole is 0.
std::string percentText(int64_t part, int64_t whole);
// A short day label: "Dec 24".
std::string shortDayText(int64_t day);
// The weekday names, Monday first (0 Monday .. 6 Sunday).
const char* weekdayName(int mondayFirst);
const char* weekdayShort(int mondayFirst);

// A value axis: `lines` gridlines `step` apart above zero (at least 1 of 1).
struct Scale {
    int64_t step = 1;
    int lines = 1;
    int64_t top() const { return step * lines; }
};
// The smallest step of 1, 2 or 5 times a power of ten with which `max`
// needs at most `maxLines` lines.
Scale scaleFor(int64_t max, int maxLines);

// The plot area inside the viewBox, in whole units.
struct Plot {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int bottom() const { return top + height; }
};

// `count` slots side by side over the plot, each at most `maxWidth` units
// wide (0: no limit), centred; positions in tenths.
struct Slots {
    int64_t x0 = 0;
    int64_t width = 0;
    int count = 0;
    int64_t left(int i) const { return x0 + width * i; }
    int64_t centre(int i) const { return left(i) + width / 2; }
};
Slots slotsFor(const Plot& plot, int count, int maxWidth);

// The smallest of `steps` (or, when it is empty, the smallest whole number)
// at which labels `labelWidth` units wide, centred under every step-th slot,
// keep apart.
int labelStep(const Slots& slots, int labelWidth, const std::vector<int>& steps);

// Opens the chart: the svg element (classes "zs-chart zs-chart-<kind>") with
// its title and description (given as HTML-safe text).
void openChart(std::FILE* out, const char* kind, int height, const std::string& title, const std::string& desc);
void closeChart(std::FILE* out);
// The height in the plot (tenths) of the value `v` on a scale with `below`
// more steps under the zero line (a plot with two sides).
int64_t valueY(const Plot& plot, const Scale& scale, int below, int64_t v);
// Gridlines at 0, step, ... top with their values on the left, and `below`
// more under the zero line, their values negative.
void writeGrid(std::FILE* out, const Plot& plot, const Scale& scale, int below);
// A label centred at x (tenths) under the plot.
void writeAxisLabel(std::FILE* out, int64_t x, const Plot& plot, const std::string& text);
// The labels of `count` days under the plot, counted from the last day,
// where they fit: slot i's day is dayAt(i).
void writeDayLabels(std::FILE* out, const Plot& plot, const Slots& slots, int count,
                    const std::function<int64_t(int)>& dayAt);

// The lean forms of the compact page: the svg element without the
// attributes that the style sheet gives (class "zs-lean" beside the kind's),
// and the grid as one path with its values beside it, each value
// `labelBase` plus its height on the scale.
void openLeanChart(std::FILE* out, const char* kind, int height, const std::string& title, const std::string& desc);
void writeLeanGrid(std::FILE* out, const Plot& plot, const Scale& scale, int below, int64_t labelBase);
// The labels of `count` days under the plot, as writeDayLabels, in one group.
void writeLeanDayLabels(std::FILE* out, const Plot& plot, const Slots& slots, int count,
                        const std::function<int64_t(int)>& dayAt);

}  // namespace zedo::chart
