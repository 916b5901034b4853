// The matches of a run: a map period, cut again where the server stood idle
// for more than half an hour, so that the last map of one evening and the
// first of the next (the same map, one period) are two matches. Each match
// keeps its scoreboard and its records; the matches grow with the log, never
// with players times maps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// The most seconds between two incidents of one match.
inline constexpr int kMatchGapSeconds = 30 * 60;

// One player's line of a match's scoreboard.
struct MatchPlayer {
    int player = -1;          // player number
    int frags = 0;            // kills of other players (with or without a weapon)
    int deaths = 0;           // killed by another player
    int suis = 0;             // suicides
    int bestSpree = 0;        // the most kills (with a weapon on both sides) in one life of the match
    int bestMulti = 0;        // the most kills in one multi-kill run (0: none of 2 or more)
    bool firstBlood = false;  // made the match's first kill
    int mainWeapon = -1;      // the weapon (0..9) of the most frags, the lowest number among equals; -1: none
    int net() const { return frags - deaths - suis; }
    int score() const { return frags - suis; }  // the game's own score: a frag +1, a suicide -1
};

// A feat of one match: who, the figure, and for a multi-kill its seconds
// from the first kill to the last.
struct MatchFeat {
    int player = -1;  // -1: nobody
    int figure = 0;
    int seconds = 0;
};

// One match: a run of consecutive frag lines on one map with no gap of more
// than kMatchGapSeconds between two of them.
struct Match {
    int map = 0;            // map number (glblInfo::mapNames)
    std::string mapName;    // the map's name as the log wrote it
    int period = 0;         // the map period it was cut from
    int firstLine = 0;      // its first frag line (glblInfo::fragLines)
    int incidents = 0;      // its frag lines
    int32_t startDate = 0;  // the stamps of its first and last frag lines
    int32_t startTime = 0;
    int32_t endDate = 0;
    int32_t endTime = 0;
    int clash = 0;  // earlier matches whose page would have had the same name
    // The scoreboard, best first: the higher score, then fewer deaths, then
    // the one who appeared first in the match.
    std::vector<MatchPlayer> players;
    MatchFeat longestSpree;  // the most kills in one life (the first to reach it among equals)
    MatchFeat fastestMulti;  // the largest multi-kill, and the quickest among equal ones
    std::string fileBase;    // its file name without the ending, once the cut has named it (matchFileName)
    int seconds() const;     // from its first incident to its last (0 when the clock stepped back)
};

// The matches of `g`'s map periods (mapChangeIdx set), in log order. The
// sprees and multi-kills count as the player feats do, with
// `settings.multiKillSeconds`; every match starts a new life. One pass over
// the frag lines.
std::vector<Match> cutMatches(const glblInfo& g, const Settings& settings);
// The same, the periods cut in parts as `w` says (the same matches for every
// split).
std::vector<Match> cutMatches(const glblInfo& g, const Settings& settings, const Workers& w);

// The site-relative page name of a match:
// "matches/YYYYMMDD-HHMMSS-MAP.html" with its start stamp and its map name
// made safe (letters, digits, '-' and '_' stay, every other byte becomes '_',
// at most 64 bytes, "map" when empty), and "-N" (N = clash + 1) before
// ".html" when an earlier match had the same name. A match's name depends
// only on it and the matches before it, so it never changes once over.
std::string matchPageName(const Match& m);

// The same name with `ext` (".json" for its scoreboard file) for ".html".
std::string matchFileName(const Match& m, const char* ext);

// The matches a player page lists: the player's last ones.
inline constexpr int kRecentMatches = 20;

// The run's matches with what the pages look up in them.
struct MatchIndex {
    std::vector<Match> list;         // in log order
    std::vector<std::int64_t> days;  // the day of play of each match's start (dayOfStamp)
    // Each player's last kRecentMatches matches, the newest first: the
    // positions in `list` from recent[recentStart[p]] to
    // recent[recentStart[p + 1]] - 1 for player number p.
    std::vector<int> recent;
    std::vector<int> recentStart;
    std::vector<int> recentPlace;  // beside `recent`: the player's place in that match (matchPlace)
};

// The matches of `g` (cutMatches) with their days and the players' last ones.
std::shared_ptr<const MatchIndex> indexMatches(const glblInfo& g, const Settings& settings,
                                               const Workers& w = Workers{});

// The place (1 = the top of the scoreboard) of player number `player` in
// match `m`; 0 when the player did not play it.
int matchPlace(const Match& m, int player);

}  // namespace zedo
