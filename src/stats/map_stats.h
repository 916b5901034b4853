// The maps of a run, one board each: the matches and the time played on the
// map, its frags and suicides, every player who played it with their frags,
// deaths, suicides and best spree there, its records and its incidents by
// the hour of the clock. A board holds the (map, player) pairs that occur,
// never players times maps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// A player's figures on one map: frags are kills of other players (with or
// without a weapon), deaths the player killed by another, suicides the
// player's own; the best spree counts kills with a weapon on both sides in
// one life, and every match starts a new life.
struct MapPlayer {
    int32_t player = -1;
    int32_t frags = 0;
    int32_t deaths = 0;
    int32_t suis = 0;
    int32_t bestSpree = 0;
    int net() const { return frags - deaths - suis; }
    bool operator==(const MapPlayer&) const = default;
};

struct MapBoard {
    int map = 0;
    int matches = 0;
    int64_t seconds = 0;  // the matches' lengths summed (first to last incident of each)
    int incidents = 0;
    int frags = 0;  // frag lines that are no suicide
    int suis = 0;
    std::array<int, 24> hours{};     // incidents by clock hour
    std::vector<MapPlayer> players;  // most frags first, then the higher net, then the lower player number
    FeatRecord bestSpree;            // the longest spree on the map
    FeatRecord matchKills;           // the most kills in one match on the map
};

// The boards of every map (by map number) and the pages' names.
struct MapBoards {
    std::vector<MapBoard> maps;
    std::vector<std::string> pages;  // site-relative: "maps/DM-Deck16.html"
};

// The boards of `g`'s maps, its frag lines cut into matches at `matchStarts`
// (the first frag line of each match, ascending; a match lies on one map).
// One pass over the frag lines.
MapBoards computeMapBoards(const glblInfo& g, const std::vector<int>& matchStarts);

// The site-relative page names of the maps `mapNames` (by map number):
// "maps/NAME.html", with the name made safe for a file (letters, digits,
// '-' and '_' stay, every other byte becomes '_', at most 64 bytes, "map"
// when empty), and "-N" added (the smallest N from 2 that is free) when an
// earlier map, in map number order, has that name already, letter case
// aside. A map's name depends only on it and the maps before it.
std::vector<std::string> mapPageNames(const std::vector<std::string>& mapNames);

}  // namespace zedo
