// The server's and the players' activity by day of play, hour and weekday.
#include "stats/activity.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "base/dates.h"
#include "stats/parallel.h"

namespace zedo {

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Where a frag line's stamp falls: its day of play and its clock hour.
struct Place {
    int64_t day = 0;
    int hour = 0;
};

// The places of stamps, read as civil times (out-of-range fields carry over
// as in the calendar conversion). All stamps of one hour of one date whose
// minutes and seconds are below 60 fall on one place, so a line costs a
// comparison but once an hour.
class StampClock {
public:
    explicit StampClock(int dayStartsAt) : shift_(static_cast<int64_t>(dayStartsAt) * 3600) {}

    Place of(const fragLine& f) {
        const int32_t t = f.time;
        const int32_t hour = t / 10000;
        const int32_t rest = t - hour * 10000;
        const bool plain = t >= 0 && rest < 6000 && rest % 100 < 60;
        if (plain && cached_ && f.date == cacheDate_ && hour == cacheHour_) return cache_;
        if (!dated_ || f.date != date_) {
            date_ = f.date;
            dateSeconds_ = stampSeconds(f.date, 0);
            dated_ = true;
        }
        // split as the calendar conversion splits it
        const int64_t minute = rest / 100;
        const int64_t second = rest - minute * 100;
        const int64_t s = dateSeconds_ + static_cast<int64_t>(hour) * 3600 + minute * 60 + second;
        const Place p{floorDiv(s - shift_, 86400), static_cast<int>((s - floorDiv(s, 86400) * 86400) / 3600)};
        if (plain) {
            cached_ = true;
            cacheDate_ = f.date;
            cacheHour_ = hour;
            cache_ = p;
        }
        return p;
    }

private:
    int64_t shift_;
    bool dated_ = false;
    int32_t date_ = 0;
    int64_t dateSeconds_ = 0;
    bool cached_ = false;
    int32_t cacheDate_ = 0;
    int32_t cacheHour_ = 0;
    Place cache_;
};

// Counters by day, looked up only when the day changes from one count to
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

// Returns whether the days of play never go back from one line to the next.
bool countDaysAndHours(const glblInfo& g, int dayStartsAt, std::vector<DayIncidents>& days,
                       std::array<int, 24>& hours) {
    StampClock clock(dayStartsAt);
    DayTable<int> table;
    hours.fill(0);
    const int lines = lineCount(g);
    const fragLine* const line = g.fragLines.data();
    bool forward = true;
    int64_t last = std::numeric_limits<int64_t>::min();
    for (int i = 0; i < lines; ++i) {
        const Place p = clock.of(line[i]);
        ++table.at(p.day);
        ++hours[static_cast<size_t>(p.hour)];
        forward &= p.day >= last;
        last = p.day;
    }
    days.clear();
    for (const auto& [day, count] : table.sorted()) days.push_back({day, count});
    return forward;
}

// Counts the line into the player's day: a suicide, a death, a frag, or a
// kill in which a player held no weapon (the killer's suicide).
void countLine(PlayerDay& d, const fragLine& f, bool asVictim) {
    if (f.victim == f.killer)
        ++d.suis;
    else if (asVictim)
        ++d.deaths;
    else if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone)
        ++d.frags;
    else
        ++d.suis;
}

std::vector<PlayerDay> daysOf(const DayTable<PlayerDay>& table) {
    std::vector<PlayerDay> out;
    for (auto [day, d] : table.sorted()) {
        d.day = day;
        out.push_back(d);
    }
    return out;
}

}  // namespace

void DaysAndHours(glblInfo& g, const Settings& settings) {
    g.playDaysForward = countDaysAndHours(g, settings.dayStartsAt, g.playDays, g.playHours);
    g.playDayStartsAt = settings.dayStartsAt;
    g.playCountedLines = lineCount(g);
}

bool playDaysRunForward(const glblInfo& g, const Settings& settings) {
    if (g.playCountedLines >= 0 && g.playCountedLines == lineCount(g) && g.playDayStartsAt == settings.dayStartsAt)
        return g.playDaysForward;
    StampClock clock(settings.dayStartsAt);
    const int lines = lineCount(g);
    int64_t last = std::numeric_limits<int64_t>::min();
    for (int i = 0; i < lines; ++i) {
        const int64_t day = clock.of(g.fragLines[static_cast<size_t>(i)]).day;
        if (day < last) return false;
        last = day;
    }
    return true;
}

void plDaysPlayed(const glblInfo& g, const Settings& settings, PlayerList& players, int count, const Workers& w) {
    count = std::clamp(count, 0, static_cast<int>(players.size()));
    const int lines = lineCount(g);
    // the parts share the players out (player i of the array is part
    // i % parts's), each walking every line but counting its own players
    const int parts = std::clamp(w.partsFor(lines), 1, std::max(count, 1));
    std::vector<int> slotOf(static_cast<size_t>(std::max(g.plCount, 0)), -1);
    std::vector<uint8_t> partOf(slotOf.size(), 0);
    for (int i = 0; i < count; ++i) {
        const int n = players[static_cast<size_t>(i)]->index;
        if (n < 0 || n >= g.plCount) continue;
        slotOf[static_cast<size_t>(n)] = i;
        partOf[static_cast<size_t>(n)] = static_cast<uint8_t>(i % parts);
    }
    std::vector<DayTable<PlayerDay>> tables(static_cast<size_t>(count));
    stats::runParts(parts, [&](int part) {
        const int* const slots = slotOf.data();
        const uint8_t* const owner = partOf.data();
        const unsigned known = static_cast<unsigned>(slotOf.size());
        const auto mine = static_cast<uint8_t>(part);
        auto slot = [slots, owner, known, mine](int n) {
            return static_cast<unsigned>(n) < known && owner[n] == mine ? slots[n] : -1;
        };
        StampClock clock(settings.dayStartsAt);
        const fragLine* const line = g.fragLines.data();
        for (int i = 0; i < lines; ++i) {
            const fragLine& f = line[i];
            const int v = slot(f.victim);
            const int k = f.killer == f.victim ? -1 : slot(f.killer);
            if ((v & k) < 0) continue;  // neither has a slot of this part
            const int64_t day = clock.of(f).day;
            if (v >= 0) countLine(tables[static_cast<size_t>(v)].at(day), f, true);
            if (k >= 0) countLine(tables[static_cast<size_t>(k)].at(day), f, false);
        }
        for (int i = part; i < count; i += parts)
            players[static_cast<size_t>(i)]->detail.extra().perDay = daysOf(tables[static_cast<size_t>(i)]);
    });
}

ServerActivity serverActivity(const glblInfo& g, const Settings& settings) {
    ServerActivity a;
    if (g.playCountedLines >= 0 && g.playCountedLines == lineCount(g)) {
        a.days = g.playDays;
        a.hours = g.playHours;
    } else {
        countDaysAndHours(g, settings.dayStartsAt, a.days, a.hours);
    }
    for (const DayIncidents& d : a.days) {
        a.incidents += d.incidents;
        a.weekdays[static_cast<size_t>((weekdayOfDay(d.day) + 6) % 7)] += d.incidents;
    }
    return a;
}

std::vector<PlayerDay> playerDays(const glblInfo& g, const Settings& settings, const plyrInfo& p) {
    if (!perDayOf(p).empty()) return perDayOf(p);
    StampClock clock(settings.dayStartsAt);
    DayTable<PlayerDay> table;
    const int lines = lineCount(g);
    for (int i = 0; i < lines; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        if (f.victim != p.index && f.killer != p.index) continue;
        countLine(table.at(clock.of(f).day), f, f.victim == p.index);
    }
    return daysOf(table);
}

}  // namespace zedo
