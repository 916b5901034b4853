// The records of one run: the global record, the player records, the parsed
// frag lines and the path set. Every step receives them by reference; there is
// no other shared state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zedo/identity.h"

namespace zedo {

inline constexpr int kWeapSlots = 10;      // weapons 0..9 have a per-weapon slot
inline constexpr int kWeapNone = 10;       // "None": a player held no weapon
inline constexpr int kDmgSlots = 13;       // damage types 0..12
inline constexpr int kMaxStatPlayers = 90; // players that get statistics pages
inline constexpr int kMaxRanked = 24;      // players in the ranking
inline constexpr int kPages = 8;           // entries of pagelist

// A fatal error: the message has been printed; the run ends with `status`.
struct Fatal {
    int status = 1;
};

// One valid frag line of the log, 14 integers in this order.
struct fragLine {
    int32_t date = 0;  // year * 10000 + month * 100 + day
    int32_t map = 0;
    int32_t victim = 0;
    int32_t killer = 0;  // equal to victim for a suicide
    int32_t dmgType = 0;     // -1: not recognised
    int32_t victimWeap = 0;  // 10 = "None", -1: not recognised
    int32_t killerWeap = 0;
    int32_t victimAlt = 0;  // alternate-fire flags, non-zero = set
    int32_t killerAlt = 0;
    int32_t num9 = 0;
    int32_t num10 = 0;
    int32_t victimItem = 0;  // -1: not recognised
    int32_t killerItem = 0;
    int32_t time = 0;  // hour * 10000 + minute * 100 + second
};
static_assert(sizeof(fragLine) == 14 * sizeof(int32_t));

using WeapCounts = std::array<int, kWeapSlots>;
using DmgCounts = std::array<int, kDmgSlots>;

struct plyrInfo;

// Everything global of a run.
struct glblInfo {
    std::string sysDateShort;
    std::string sysDateLong;
    std::string firstFrag;
    std::string lastFrag;
    std::string upTime;
    std::vector<std::string> plNames;   // player number -> name at first appearance
    std::vector<std::string> mapNames;  // map number -> name
    int totalFrags = 0;
    int totalSuis = 0;
    DmgCounts suisPerDmg{};
    DmgCounts incPerDmg{};
    WeapCounts fragsPerWeap{};
    WeapCounts deathsPerWeap{};
    std::array<WeapCounts, kWeapSlots> weapFDMatrix{};  // [killer weapon][victim weapon]
    int plCount = 0;
    int mapCount = 0;
    int mapChangeCount = 0;
    std::vector<int> mapChangeIdx;    // mapChangeCount + 1 entries, last = fragLineCount
    std::vector<int> plPerMapChange;  // mapChangeCount entries
    std::vector<int> mapTime;         // mapCount entries, seconds
    int plServed = 0;
    int totalLines = 0;
    int curPlayer = 0;
    std::vector<fragLine> fragLines;
    std::vector<std::vector<int>> rankMatrix;  // rankCount x rankCount
    int noOfDaysRanked = 0;
    int fragLineCount = 0;
    int statPlayers = 0;
    int rankCount = 0;
    // The ranked players as the ranking step left them (positions 0 to
    // rankCount - 1, with their places and scores): what the ranking tables
    // show, whatever a player list re-sorts later.
    std::vector<plyrInfo*> rankedPlayers;
    NameRules nameRules;  // the ignore and alias settings of zo.cfg
};

// One player's statistics.
struct plyrInfo {
    std::string name;
    std::string plLink;
    int index = 0;  // the player number; stays with the record when the array is reordered
    int rankPos = 0;
    WeapCounts frags{};
    WeapCounts deaths{};
    DmgCounts suis{};
    DmgCounts dmgTypes{};
    WeapCounts altFrags{};
    WeapCounts altDeaths{};
    DmgCounts altSuis{};
    std::vector<int> fphPerMap;
    std::vector<int> fragsPerMap;
    std::vector<int> deathsPerMap;
    std::vector<int> suisPerMap;
    int fragSum = 0;
    int deathSum = 0;
    int suiSum = 0;
    int incSum = 0;
    int altFragSum = 0;
    int altDeathSum = 0;
    int altSuiSum = 0;
    int altIncSum = 0;
    int connects = 0;
    double netto = 0.0;
    double rankScore = 0.0;
};

// The player array: references to the records, reordered by the sorts; the
// records themselves never move.
using PlayerList = std::vector<plyrInfo*>;

// Owns the player records and the array that orders them.
struct PlayerTable {
    std::vector<plyrInfo> records;
    PlayerList players;
};

// The configured paths and every derived file name.
struct pathSet {
    std::string cfgFile;
    std::string logFile;                // the first log file
    std::vector<std::string> logFiles;  // every log file, in the order given (empty: just logFile)
    std::string path;
    std::string core;
    std::string head;
    std::string dir;
    std::string plDir;
    std::string plLinkBase;
    std::string plFileBase;
    std::array<std::string, kPages> pageLink;
    std::array<std::string, kPages> pageFile;
    std::array<std::string, kPages> pageHead;
};

}  // namespace zedo
