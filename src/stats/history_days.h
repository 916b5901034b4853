// The server's history: every day of play with its players' frags, deaths
// and suicides, its matches and its best spree; and the weeks and months
// that sum the days. A day of play starts at the settings' dayStartsAt
// o'clock, as the activity charts count it. A day's figures come from its
// own frag lines only, so a day that is over never changes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

namespace zedo {

// A player's figures on a day: frags are kills of other players (with or
// without a weapon), deaths by another player, suicides their own.
struct DayPlayer {
    int32_t player = -1;
    int32_t frags = 0;
    int32_t deaths = 0;
    int32_t suis = 0;
    int net() const { return frags - deaths - suis; }
    bool operator==(const DayPlayer&) const = default;
};

// A day of play, or the sum of several (a week, a month).
struct PlayDay {
    int64_t day = 0;      // days since 1970-01-01; of a sum, its first day
    int64_t lastDay = 0;  // of a sum, its last day; of a day, the day
    int days = 1;         // days of play summed
    int incidents = 0;
    int frags = 0;
    int suis = 0;
    int matches = 0;                 // the matches that start on it
    std::vector<DayPlayer> players;  // by player number
    FeatRecord bestSpree;            // the longest spree, counted on the day of its kills
};

struct PlayHistory {
    std::vector<PlayDay> days;  // earliest first
};

// The days of play of `g`'s frag lines, cut into matches at `matchStarts`
// (the first frag line of each, ascending): a spree counts kills with a
// weapon on both sides in one life, and every match starts a new life.
// One pass over the frag lines; memory grows with the days and their
// players.
PlayHistory computeHistory(const glblInfo& g, const Settings& settings, const std::vector<int>& matchStarts);

// The sum of the days [first, last): their figures added, their players
// merged, the best of their sprees.
PlayDay sumDays(const PlayDay* first, const PlayDay* last);

// The Monday of the week of `day`; the month of `day` as YYYYMM.
int64_t weekOf(int64_t day);
int monthOf(int64_t day);

// The first `count` players of `d` by frags (`byNet` false) or by net, the
// lower player number first among equals; players with no figure above 0
// (frags, or net) are left out.
std::vector<DayPlayer> topPlayers(const PlayDay& d, bool byNet, int count);

// The days of `h` grouped by week (byMonth false) or by month, each group
// summed, earliest first.
std::vector<PlayDay> groupDays(const PlayHistory& h, bool byMonth);

}  // namespace zedo
