// The history page's table.
#include "tables/history_tables.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/vocabulary.h"
#include "stats/history_days.h"
#include "tables/charts_svg.h"
#include "tables/feat_names.h"
#include "tables/page_names.h"

namespace zedo {

namespace {

// Writes the history newest first: a folding block for each month, holding the month's sum row,
// then week rows, each followed by its days. TableHistory walks three lists backwards together,
// the days and their groupings into weeks and months, so all three must be in ascending order.
// Sums, weeks and days go through the same row function and so share their columns. The anchors
// built here let other pages link to a day.
constexpr int kTop = 3;

// Drops the dashes so that a day can be part of an id: 2024-12-24 becomes 20241224.
std::string compactDay(int64_t day) {
    std::string t = dayText(day);
    std::string out;
    for (const char c : t)
        if (c != '-') out += c;
    return out;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

std::string topCell(const pathSet& paths, const glblInfo& g, const PlayDay& d, bool byNet) {
    std::string cell;
    // Gives up to kTop players as "name figure" pairs with commas between them; the non-breaking
    // space keeps a figure on the line of its name. Without players the cell is empty.
    for (const DayPlayer& p : topPlayers(d, byNet, kTop)) {
        if (!cell.empty()) cell += ", ";
        cell += featPlayerNameHtml(paths, g, p.player) + "&nbsp;" + std::to_string(byNet ? p.net() : p.frags);
    }
    return cell;
}

// One row: `label` in the first cell (with `anchor` when not empty).
void row(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayDay& d, const std::string& anchor,
         const std::string& label, const char* cls) {
    // Without a valid player the whole cell stays empty; otherwise the figure would stand there
    // with no name.
    const std::string spree =
        d.bestSpree.player >= 0 && static_cast<size_t>(d.bestSpree.player) < g.plNames.size()
            ? featPlayerNameHtml(paths, g, d.bestSpree.player) + "&nbsp;" + std::to_string(d.bestSpree.figure)
            : "";
    // The id attribute is put together from three pieces that are all empty when there is no
    // anchor. The class is written without quotes, so it must be a single word.
    std::fprintf(out, "  <tr class=%s%s%s%s><th scope=row nowrap>%s</th><td align=right>%zu</td>", cls,
                 anchor.empty() ? "" : " id=\"", anchor.c_str(), anchor.empty() ? "" : "\"", label.c_str(),
                 d.players.size());
    std::fprintf(out, "<td align=right>%d</td><td align=right>%d</td><td>%s</td><td>%s</td><td>%s</td></tr>\n", d.frags,
                 d.matches, topCell(paths, g, d, false).c_str(), topCell(paths, g, d, true).c_str(), spree.c_str());
}

}  // namespace

std::string historyTemplate(const pathSet& paths) {
    return namedLikeMain(paths.pageHead[kPageMain], "History", "Head.html");
}

std::string historyDayAnchor(int64_t day) { return "day-" + compactDay(day); }

void TableHistory(std::FILE* out, const pathSet& paths, const glblInfo& g) {
    // Without history nothing is written at all, whereas a history with no days yet gets a
    // sentence.
    if (!g.history) return;
    const std::vector<PlayDay>& days = g.history->days;
    if (days.empty()) {
        std::fprintf(out, "<p>No days of play yet.</p>\n");
        return;
    }
    // Both groupings cover the whole history, so a week that spans two months is one entry with
    // the figures of all its days.
    const std::vector<PlayDay> weeks = groupDays(*g.history, false);
    const std::vector<PlayDay> months = groupDays(*g.history, true);
    size_t day = days.size();    // the days not shown yet are [0, day)
    size_t week = weeks.size();  // the weeks not shown yet are [0, week)
    for (size_t m = months.size(); m-- > 0;) {
        const PlayDay& month = months[m];
        const int ym = monthOf(month.day);
        // ym holds year and month as one number, such as 202412. Only the newest month, the first
        // one written, starts unfolded.
        std::fprintf(out, "<details class=zs-month id=\"month-%06d\"%s>\n", ym, m + 1 == months.size() ? " open" : "");
        // Turns months 1 to 12 into indexes 0 to 11: December gives (12 + 11) % 12 = 11 and
        // January 12 % 12 = 0.
        std::fprintf(out, "<summary>%s %d: %d frags, %d matches, %zu players, %d days of play</summary>\n",
                     kMonths[(ym % 100 + 11) % 12], ym / 100, month.frags, month.matches, month.players.size(),
                     month.days);
        std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-history>\n");
        std::fprintf(out,
                     "  <tr bgcolor=#581C3E><th scope=col>Day</th><th scope=col>Players</th><th scope=col>Frags</th>"
                     "<th scope=col>Matches</th><th scope=col>Top frags</th><th scope=col>Top net</th>"
                     "<th scope=col>Best spree</th></tr>\n");
        row(out, paths, g, month, "", std::string(kMonths[(ym % 100 + 11) % 12]) + " " + std::to_string(ym / 100),
            "zs-sum");
        // No real week has this value, so the first day shown in a month always gets a week row,
        // even if the month above has already shown that week.
        int64_t shownWeek = INT64_MIN;
        while (day > 0 && monthOf(days[day - 1].day) == ym) {
            const PlayDay& d = days[--day];
            const int64_t w = weekOf(d.day);
            // Steps back to the latest week that starts no later than this day. The week is not
            // used up once shown, because the next older month may need it again, and the index
            // stops at 1 so that weeks[week - 1] stays valid.
            if (w != shownWeek) {
                shownWeek = w;
                while (week > 1 && weeks[week - 1].day > d.day) --week;
                // a week is anchored in the month of its last day of play
                const PlayDay& wk = weeks[week - 1];
                // A week played on January 30 and February 2 has a row in both months, but only
                // the one in February gets the id, which keeps ids unique on the page.
                row(out, paths, g, wk, monthOf(wk.lastDay) == ym ? "week-" + compactDay(w) : "",
                    "Week of " + dayText(w), "zs-week");
            }
            // weekdayShort counts from Monday, so the Sunday-first number is shifted: Sunday 0
            // becomes 6 and Monday 1 becomes 0.
            row(out, paths, g, d, historyDayAnchor(d.day),
                dayText(d.day) + " " + std::string(chart::weekdayShort((weekdayOfDay(d.day) + 6) % 7)), "zs-day");
        }
        std::fprintf(out, "</table>\n</details>\n");
    }
}

}  // namespace zedo
