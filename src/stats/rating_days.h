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
    uint32_t opponentPlace = 0;  // the opponent's place among the day's players
};

// Room to gather the games of days in, for one thread: the day's players by
// number and their places among the day's players, the day's games on those
// places, and each player's games against its opponents.
struct DayRoom {
    // A player as one day knows it: the mark of the day it was last seen on
    // and its place among that day's players (side by side: one load).
    struct Seen {
        uint32_t mark = 0;
        uint32_t place = 0;
    };
    std::vector<Seen> seen;          // by player number
    std::vector<int32_t> players;    // by place: the player number
    std::vector<uint32_t> start;     // by place: the first of its games in `games`, then one past the last
    std::vector<uint64_t> played;    // the day's games: killer's place << 32 | victim's place
    std::vector<uint32_t> games;     // by player: opponent's place << 1 | 1 where the player lost
    std::vector<uint32_t> pairMark;  // by place: 1 + the place of the player whose pair it last had
    std::vector<uint32_t> pairAt;    // by place: where that pair is in the day's pairs
    uint32_t mark = 0;
};

// The games of one day by player and opponent: the players in the order they
// first play on the day (their places), each player's opponents in the order
// of their numbers. The pairs are the same whatever the order of the lines within
// the day, but for the order of the players.
void pairsOfDay(const glblInfo& g, const PlayDays& play, size_t d, DayRoom& room, std::vector<PairGames>& pairs);

}  // namespace zedo::stats
