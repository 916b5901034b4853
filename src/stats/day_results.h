// The results of the last days of play, one by one: what the feed and the
// chat post tell of each evening (its frags, its best players, the records
// set on it, its matches).
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

namespace zedo {

// One player's figures on one day, counted as the per-map figures are.
struct DayPlayer {
    int player = 0;  // player number
    int frags = 0;
    int deaths = 0;
    int suis = 0;
    int net() const { return frags - deaths - suis; }
    bool operator==(const DayPlayer&) const = default;
};

// A run of play on one map within a day: a new one starts where the map
// changes or more than 30 minutes pass between two frag lines.
struct DayMatch {
    int map = 0;
    int firstLine = 0;  // its first frag line in glblInfo::fragLines
    int lines = 0;      // its frag lines
    bool operator==(const DayMatch&) const = default;
};

// One day of play.
struct DayResult {
    int64_t day = 0;    // days since 1970-01-01 (a day starts at DayStartsAt o'clock)
    int firstLine = 0;  // its first and last frag line
    int lastLine = 0;
    int frags = 0;  // frag lines that are no suicide
    int suicides = 0;
    int players = 0;                // distinct players
    std::vector<DayPlayer> top;     // the best three by frags (then net, then player number)
    std::vector<DayMatch> matches;  // in log order
    std::vector<int> records;       // the records (RecordKind numbers) whose stamp falls on the day
    bool operator==(const DayResult&) const = default;
};

// The longest pause within one match, in seconds.
inline constexpr int kMatchPauseSeconds = 30 * 60;

// The last `days` days of play of the log, latest first; each counts the
// frag lines of its day wherever they stand in the log. Work grows with the
// frag lines of those days (and the walk back to their first line).
// Needs the feats (g.feats) for the records.
std::vector<DayResult> lastDaysOfPlay(const glblInfo& g, const Settings& settings, int days);

}  // namespace zedo
