// The day of play and the clock hour of a frag line, as the activity counts
// them (a day starts at the settings' dayStartsAt o'clock), looked up once
// an hour of stamps: lines of one hour of one date fall on one day.
#pragma once

#include <cstdint>

#include "base/dates.h"
#include "model/records.h"

namespace zedo {

class LineDays {
public:
    explicit LineDays(int dayStartsAt) : dayStartsAt_(dayStartsAt) {}

    // The day of play of `f` (days since 1970-01-01).
    int64_t dayOf(const fragLine& f) {
        const int32_t hour = f.time / 10000;
        const int32_t rest = f.time - hour * 10000;
        const bool plain = f.time >= 0 && hour < 24 && rest < 6000 && rest % 100 < 60;
        if (plain && cached_ && f.date == date_ && hour == hour_) return day_;
        const int64_t day = dayOfStamp(f.date, f.time, dayStartsAt_);
        if (plain) {
            cached_ = true;
            date_ = f.date;
            hour_ = hour;
            day_ = day;
        }
        return day;
    }

    // The clock hour of `f`, 0 .. 23, its fields carried over as in the
    // calendar conversion.
    static int hourOf(const fragLine& f) {
        const int32_t hour = f.time / 10000;
        const int32_t rest = f.time - hour * 10000;
        if (f.time >= 0 && hour < 24 && rest < 6000 && rest % 100 < 60) return hour;
        const int64_t s = stampSeconds(f.date, f.time);
        const int64_t inDay = ((s % 86400) + 86400) % 86400;
        return static_cast<int>(inDay / 3600);
    }

private:
    int dayStartsAt_;
    bool cached_ = false;
    int32_t date_ = 0;
    int32_t hour_ = 0;
    int64_t day_ = 0;
};

// Raises `rec` to `figure` reached by `player` at line `f` when it beats
// it (the first to reach a figure keeps it).
inline void raiseRecord(FeatRecord& rec, int player, int figure, const fragLine& f) {
    if (figure <= rec.figure) return;
    rec.player = player;
    rec.figure = figure;
    rec.map = f.map;
    rec.date = f.date;
    rec.time = f.time;
}

// The frag lines of a run that its statistics read.
inline int countedLines(const glblInfo& g) {
    const int n =
        g.fragLineCount < static_cast<int>(g.fragLines.size()) ? g.fragLineCount : static_cast<int>(g.fragLines.size());
    return n > 0 ? n : 0;
}

}  // namespace zedo
