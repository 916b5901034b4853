// The server's charts: incidents per day of play, by the hour and by the
// weekday.
//
// Charts drawn by the program as inline SVG: no script and no library, so
// they show from disk, with scripts off, in every browser. Every chart is an
// image with a title and a description in words, a title on every bar, the
// colours of the site's style sheet (classes, with currentColor where the
// sheet says nothing), and a viewBox that scales to the width of the page.
// The same records always give the same bytes.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "model/records.h"

namespace zedo {

// Incidents per day of play, the last 120 days of play at most, a day
// without play a gap. Nothing without frag lines.
void ChartDays(std::FILE* out, const glblInfo& g, const Settings& settings);
// Incidents by the hour of the clock, 24 bars. Nothing without frag lines.
void ChartHours(std::FILE* out, const glblInfo& g, const Settings& settings);
// The incidents `hours` by the hour of the clock as ChartHours draws them,
// the chart of class zs-chart-`kind` with `title` (HTML-safe) and a
// description that starts with `what` (HTML-safe); with `shares`, each bar's
// title gives its share of all. Nothing when every count is 0.
void chartHourCounts(std::FILE* out, const std::array<int, 24>& hours, const char* kind, const std::string& title,
                     const std::string& what, bool shares);
// Incidents by the weekday of the day of play, Monday to Sunday. Nothing
// without frag lines.
void ChartWeekdays(std::FILE* out, const glblInfo& g, const Settings& settings);

}  // namespace zedo
