// The games of the rating's days of play: the frag lines cut into days of
// play, and one day's games summed by player and opponent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/records.h"

namespace zedo::stats {

// A run of frag lines [first, end) on one day of play.
struct LineRun {
    int64_t day = 0;
    int first = 0;
    int end = 0;
};

// The days of play of g's frag lines, earliest first, each with its runs
// of lines (more than one where the clock stepped back): `days` holds the
// day and the first of its runs in `runs`, and one more entry at the end.
struct PlayDays {
    std::vector<LineRun> runs;
    std::vector<std::pair<int64_t, size_t>> days;
};

// The days of play of g's frag lines, a day starting at `dayStartsAt` o'clock;
// the lines are read on `parts` parts side by side (the same days for any).
PlayDays playDaysOf(const glblInfo& g, int dayStartsAt, int parts = 1);

// A player's games against one opponent on one day.
struct PairGames {
    int32_t player = 0;
    int32_t opponent = 0;
    int32_t wins = 0;
    int32_t losses = 0;
};

// Room to gather the games of days in, for one thread: the day's players by
// number and their places among the day's players, and the games as codes.
struct DayRoom {
    std::vector<uint32_t> seen;   // by player number: the day it was last seen on (its mark)
    std::vector<uint32_t> local;  // by player number: its place among the players of that day
    std::vector<int32_t> players;
    std::vector<uint64_t> codes;
    std::vector<uint64_t> spare;
    std::vector<uint32_t> count;
    uint32_t mark = 0;
};

// The games of one day by player and opponent, in the order of their
// numbers: the same whatever the order of the lines.
void pairsOfDay(const glblInfo& g, const PlayDays& play, size_t d, DayRoom& room, std::vector<PairGames>& pairs);

}  // namespace zedo::stats
