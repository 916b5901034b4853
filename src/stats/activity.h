// When the server is played: the incidents by day of play, by the hour of the
// clock and by day of the week; and a player's frags, deaths and suicides on
// each day they played. A day of play starts at the settings' dayStartsAt
// o'clock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

struct ServerActivity {
    std::vector<DayIncidents> days;  // the days with play, earliest first
    std::array<int, 24> hours{};     // by the clock hour of the stamp, 0 .. 23
    std::array<int, 7> weekdays{};   // by the weekday of the day of play: 0 Monday .. 6 Sunday
    int incidents = 0;               // every frag line counted
};

// Counts the incidents per day of play and per clock hour into g.playDays
// and g.playHours. One pass; memory grows with the days of play only.
void DaysAndHours(glblInfo& g, const Settings& settings);
// Whether the day of play of g's frag lines never goes back from one line to
// the next (then a player's day, once over, never comes again): what
// DaysAndHours found when it counted the present lines with the same start
// of the day, otherwise a pass over the lines now.
bool playDaysRunForward(const glblInfo& g, const Settings& settings);
// Counts the days played (perDay) of the first `count` players of the array,
// the players shared out among `w`'s parts (the same for any split); memory
// grows with their days of play only.
void plDaysPlayed(const glblInfo& g, const Settings& settings, PlayerList& players, int count,
                  const Workers& w = Workers{});

// The server's activity: from what DaysAndHours counted when it counted the
// present frag lines, otherwise counted now.
ServerActivity serverActivity(const glblInfo& g, const Settings& settings);
// The days on which player `p` had an incident, earliest first: p.perDay
// when plDaysPlayed filled it, otherwise counted now.
std::vector<PlayerDay> playerDays(const glblInfo& g, const Settings& settings, const plyrInfo& p);

}  // namespace zedo
