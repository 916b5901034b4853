// The server's and a player's activity by day, hour and weekday.
#include "stats/activity.h"

#include <algorithm>
#include <unordered_map>

#include "base/dates.h"

namespace zedo {

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The seconds of the stamps of frag lines, read as civil times: the date's
// part is taken again only when the date changes, so a line costs a few
// integer operations.
class StampClock {
public:
    explicit StampClock(int dayStartsAt) : shift_(static_cast<int64_t>(dayStartsAt) * 3600) {}

    int64_t seconds(const fragLine& f) {
        if (!known_ || f.date != date_) {
            date_ = f.date;
            dateSeconds_ = stampSeconds(f.date, 0);
            known_ = true;
        }
        // split as the calendar conversion splits it, so out-of-range
        // minutes and seconds carry over the same way
        const int64_t t = f.time;
        const int64_t hour = t / 10000;
        const int64_t minute = (t - hour * 10000) / 100;
        const int64_t second = t - hour * 10000 - minute * 100;
        return dateSeconds_ + hour * 3600 + minute * 60 + second;
    }
    int64_t dayOf(int64_t seconds) const { return floorDiv(seconds - shift_, 86400); }
    static int hourOf(int64_t seconds) { return static_cast<int>((seconds - floorDiv(seconds, 86400) * 86400) / 3600); }

private:
    int64_t shift_;
    bool known_ = false;
    int32_t date_ = 0;
    int64_t dateSeconds_ = 0;
};

// Counters by day, looked up only when the day changes from one line to
// the next.
template <class Counter>
class DayTable {
public:
    Counter& at(int64_t day) {
        if (!last_ || day != lastDay_) {
            last_ = &table_[day];
            lastDay_ = day;
        }
        return *last_;
    }
    // The days and their counters, earliest first.
    std::vector<std::pair<int64_t, Counter>> sorted() const {
        std::vector<std::pair<int64_t, Counter>> out(table_.begin(), table_.end());
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }

private:
    std::unordered_map<int64_t, Counter> table_;
    Counter* last_ = nullptr;  // elements of the map keep their address
    int64_t lastDay_ = 0;
};

int lineCount(const glblInfo& g) {
    return std::max(0, std::min(g.fragLineCount, static_cast<int>(g.fragLines.size())));
}

}  // namespace

ServerActivity serverActivity(const glblInfo& g) {
    ServerActivity a;
    StampClock clock(g.dayStartsAt);
    DayTable<int> days;
    const int lines = lineCount(g);
    for (int i = 0; i < lines; ++i) {
        const int64_t s = clock.seconds(g.fragLines[static_cast<size_t>(i)]);
        ++days.at(clock.dayOf(s));
        ++a.hours[static_cast<size_t>(StampClock::hourOf(s))];
    }
    a.incidents = lines;
    for (const auto& [day, count] : days.sorted()) {
        a.days.push_back({day, count});
        a.weekdays[static_cast<size_t>((weekdayOfDay(day) + 6) % 7)] += count;
    }
    return a;
}

std::vector<PlayerDay> playerDays(const glblInfo& g, int player) {
    StampClock clock(g.dayStartsAt);
    DayTable<PlayerDay> days;
    const int lines = lineCount(g);
    for (int i = 0; i < lines; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        if (f.victim != player && f.killer != player) continue;
        PlayerDay& d = days.at(clock.dayOf(clock.seconds(f)));
        if (f.victim == f.killer) {
            ++d.suis;
        } else if (f.victim == player) {
            ++d.deaths;
        } else if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
            ++d.frags;
        } else {
            ++d.suis;  // a kill in which a player held no weapon is the killer's suicide
        }
    }
    std::vector<PlayerDay> out;
    for (auto [day, d] : days.sorted()) {
        d.day = day;
        out.push_back(d);
    }
    return out;
}

}  // namespace zedo
