// When the server is played: the incidents by day of play, by the hour of the
// clock and by day of the week; and one player's frags, deaths and suicides
// on each day they played. Computed from the frag lines when a page asks for
// them, so that they always follow the lines of the run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"

namespace zedo {

// The incidents (frag lines) of one day of play (days since 1970-01-01, as
// dayOfStamp gives them).
struct DayIncidents {
    int64_t day = 0;
    int incidents = 0;
};

struct ServerActivity {
    std::vector<DayIncidents> days;  // the days with play, earliest first
    std::array<int, 24> hours{};     // by the clock hour of the stamp, 0 .. 23
    std::array<int, 7> weekdays{};   // by the weekday of the day of play: 0 Monday .. 6 Sunday
    int incidents = 0;               // every frag line counted
};

// The server's activity from g.fragLines, with the days of play starting at
// g.dayStartsAt. One pass; memory grows with the days of play only.
ServerActivity serverActivity(const glblInfo& g);

// A player's figures on one day of play: frags (no suicides, no kill in which
// a player held no weapon), deaths, and suicides (with those kills), counted
// as the player's per-map figures are.
struct PlayerDay {
    int64_t day = 0;
    int frags = 0;
    int deaths = 0;
    int suis = 0;
    int net() const { return frags - deaths - suis; }
    int incidents() const { return frags + deaths + suis; }
};

// The days on which player number `player` had an incident, earliest first.
// One pass; memory grows with the player's days of play only.
std::vector<PlayerDay> playerDays(const glblInfo& g, int player);

}  // namespace zedo
