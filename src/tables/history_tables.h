// The history page's table (g.history): every day of play, newest first,
// grouped by month (each month a part that opens, the newest one open) with
// a row for each week before its days: players, frags, matches, the top
// three by frags and by net, the best spree. Each day's row has the anchor
// "day-YYYYMMDD", each week's "week-YYYYMMDD" (its Monday), each month's
// "month-YYYYMM". Nothing when the run has no history.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/records.h"

namespace zedo {

// The history page's file and link, beside the main page; its template,
// named from the main page's ("headers/ZedoStatsHistoryHead.html"); the
// page number it is expanded as (after those of pagelist and the rating's).
inline constexpr const char* kHistoryPage = "history.html";
std::string historyTemplate(const pathSet& paths);
inline constexpr int kHistoryPageNo = kPages + 1;

// The anchor of a day (days since 1970-01-01): "day-YYYYMMDD".
std::string historyDayAnchor(int64_t day);

void TableHistory(std::FILE* out, const pathSet& paths, const glblInfo& g);

}  // namespace zedo
