// The records of one run: the global record, the player records, the parsed
// frag lines and the path set. Every step receives them by reference; there is
// no other shared state.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/cfg_settings.h"
#include "model/identity.h"

namespace zedo {

inline constexpr int kWeapSlots = 10;       // weapons 0..9 have a per-weapon slot
inline constexpr int kWeapNone = 10;        // "None": a player held no weapon
inline constexpr int kDmgSlots = 13;        // damage types 0..12
inline constexpr int kMaxStatPlayers = 90;  // players that get statistics pages
inline constexpr int kMaxRanked = 24;       // players in the ranking
inline constexpr int kPages = 8;            // entries of pagelist

// A weapon number with a per-weapon slot; a damage type number with a slot.
inline bool isWeapon(int w) { return w >= 0 && w < kWeapSlots; }
inline bool isDmgType(int d) { return d >= 0 && d < kDmgSlots; }
static_assert(cfgDefaultNumber(kSetMaxPlayers) == kMaxStatPlayers, "MaxPlayers defaults to the players with pages");

// A fatal error: the message has been printed; the run ends with `status`.
struct Fatal {
    int status = 1;
};

// One valid frag line of the log, as the statistics read it: 24 bytes, every
// bit of them named (records are compared byte for byte). Fields 9 and 10 and
// the two items of the line are read by no statistic and are not kept (the
// reader still reports an unrecognised item). The alternate-fire flags are
// kept as set (the field's number is not 0) or not: no statistic reads more.
struct fragLine {
    int32_t date = 0;       // year * 10000 + month * 100 + day
    int32_t time = 0;       // hour * 10000 + minute * 100 + second
    int32_t map = 0;        // map number (glblInfo::mapNames)
    int32_t victim = 0;     // player number (glblInfo::plNames) of the one who died
    int32_t killer = 0;     // player number of the one who scored; equal to victim for a suicide
    int8_t dmgType = 0;     // envirolist number, -1: not recognised
    int8_t victimWeap = 0;  // weaplist number, 10 = "None", -1: not recognised
    int8_t killerWeap = 0;
    uint8_t victimAlt : 1 = 0;  // the alternate-fire flags: 1 = set
    uint8_t killerAlt : 1 = 0;
    uint8_t unused : 6 = 0;  // always 0
};
static_assert(sizeof(fragLine) == 24, "a frag line record has no padding");

using WeapCounts = std::array<int, kWeapSlots>;
using DmgCounts = std::array<int, kDmgSlots>;

struct plyrInfo;
struct Ratings;       // the skill ratings (stats/rating.h)
struct MapBoards;     // the maps' boards (stats/map_stats.h)
struct WeaponBoards;  // the weapons' boards (stats/weapon_stats.h)
struct PlayHistory;   // the days of play (stats/history_days.h)
struct Ratings;       // the skill ratings (stats/rating.h)
struct MatchIndex;    // the matches (stats/matches.h)

// A period of play set in zo.cfg: the last `days` days of the log, made into
// a site of its own in the folder `name` below the output folder.
struct PeriodOfPlay {
    std::string name;   // letters, digits, '-' and '_'
    int days = 0;       // 1 to 3650
    int firstLine = 0;  // its first frag line in glblInfo::fragLines, once the log is read
    int lineCount = 0;  // its frag lines (at least 1 once the log is read)
};

// What zo.cfg says, but for the paths (pathSet): read by readCFGfile, then
// handed to the steps that read it. Which setting goes into which field is
// the settings' table (model/cfg_settings.h); the defaults are its own.
struct Settings {
    int noOfDaysRanked = cfgDefaultNumber(kSetNoOfDaysRanked);      // only echoed on the console
    int multiKillSeconds = cfgDefaultNumber(kSetMultiKillSeconds);  // most seconds between two kills of a multi-kill
    int dayStartsAt = cfgDefaultNumber(kSetDayStartsAt);            // the hour at which a day of play starts
    std::vector<PeriodOfPlay> periods;  // the periods, in file order (their frag lines not known yet)
    std::string siteTitle;              // "set title"; empty when not set (siteTitle())
    int maxStatPlayers = cfgDefaultNumber(kSetMaxPlayers);  // the most players with a page
    bool maxStatPlayersSet = false;                         // MaxPlayers was set (and is echoed)
    NameRules nameRules;                                    // the ignore and alias settings
    std::string playerPages;  // "set PlayerPages": "byname" names the player pages after the players
    bool pagesByName() const { return playerPages == "byname"; }
    // "set precompress": "gzip" writes a gzip copy NAME.gz beside each page
    // and data file that changes; empty (the default) for none
    std::string precompress;
    int compactPages = cfgDefaultNumber(kSetCompactPages);  // 1: the players past MaxPlayers get a compact page
    HiddenNames hiddenNames;                                // the hide settings: players shown under no name
    // The site's public address ("set siteurl"), an absolute http or https
    // URL without its trailing slash; empty when not set or refused: then no
    // feed, no chat post, no cards and no absolute links are written.
    std::string siteUrl;
    std::string cards;  // "set cards": "off" draws no player cards; empty or "on" draws them
};

// A player's name spelled otherwise than on the player's line before (letter
// case): from frag line `line` on, player `player` is written as
// glblInfo::spellingTexts[spelling]. Kept only when periods are set, since a
// period names its players as they are spelled at their first line in it.
struct SpellingChange {
    int32_t line = 0;
    int32_t player = 0;
    int32_t spelling = 0;
};

// The incidents (frag lines) of one day of play; days count from 1970-01-01.
struct DayIncidents {
    int64_t day = 0;
    int32_t incidents = 0;
    bool operator==(const DayIncidents&) const = default;
};

// A player's frags, deaths and suicides on one day of play, counted as their
// per-map figures are.
struct PlayerDay {
    int64_t day = 0;
    int32_t frags = 0;
    int32_t deaths = 0;
    int32_t suis = 0;
    int net() const { return frags - deaths - suis; }
    int incidents() const { return frags + deaths + suis; }
    bool operator==(const PlayerDay&) const = default;
};

// A feat of the records: who, with what figure, and the map and stamp of the
// kill that reached the figure (the first time it was reached).
struct FeatRecord {
    int player = -1;  // player number; -1: nobody
    int figure = 0;
    int map = -1;
    int32_t date = 0;
    int32_t time = 0;
    bool operator==(const FeatRecord&) const = default;
};

// What one player did beyond the tallies: kills (frags of another player with
// a weapon on both sides), deaths (killed or by their own hand), sprees,
// multi-kills, first bloods, rivals, when they played and their places.
struct PlayerFeats {
    int kills = 0;
    int deaths = 0;
    int bestSpree = 0;    // the most kills in one life
    int bestMulti = 0;    // the most kills in one multi-kill run (0: none of 2 or more)
    int firstBloods = 0;  // first kills of a map period
    int nemesis = -1;     // the player number of the one who killed this player most, -1: nobody
    int nemesisKills = 0;
    int victim = -1;  // the player this player killed most, -1: nobody
    int victimKills = 0;
    int32_t firstDate = 0;  // the stamps of the first and the last frag line with the player
    int32_t firstTime = 0;
    int32_t lastDate = 0;
    int32_t lastTime = 0;
    int days = 0;                 // days of play with a frag line of the player
    int favouriteWeapon = -1;     // the weapon (0..9) of the most frags, -1: no frags
    int activityPlace = 0;        // 1 = the most active
    int rankPlace = 0;            // the ranking place (1 = best), 0: not ranked
    bool hasPage = false;         // one of the players with a page of their own
    bool hasCompactPage = false;  // a compact page of their own (a player past MaxPlayers)
    double rankScore = 0.0;
    bool operator==(const PlayerFeats&) const = default;
};

// The awards, in the order the awards table shows them.
enum class AwardKind : int {
    kMostFrags,
    kBestNetto,
    kWeaponFrags,
    kBestSpree,
    kBestMulti,
    kFirstBloods,
    kSuicides,
    kDeaths,
};

struct Award {
    AwardKind kind = AwardKind::kMostFrags;
    int weapon = -1;  // kWeaponFrags: the weapon
    int player = -1;  // the winner's player number
    double figure = 0.0;
};

// The feats of every player (by player number), the records and the awards.
struct Feats {
    std::vector<PlayerFeats> players;
    FeatRecord bestSpree;
    FeatRecord bestMulti;
    FeatRecord periodKills;  // the most kills in one map period
    FeatRecord dayKills;     // the most kills in one day of play
    std::vector<Award> awards;
    int rankCount = 0;               // players in the ranking the places come from
    std::vector<int> activityOrder;  // player numbers, the most active first
};

// Everything global of a run.
struct glblInfo {
    std::string sysDateShort;                           // the date of the run, short form ("Sys Date")
    std::string sysDateLong;                            // the same with the time of day (LastUpDated)
    std::string firstFrag;                              // time stamp of the first frag line, long form
    std::string lastFrag;                               // ... of the last one
    std::string upTime;                                 // the duration text from the first to the last frag line
    std::vector<std::string> plNames;                   // player number -> name at first appearance
    std::vector<std::string> mapNames;                  // map number -> name
    int totalFrags = 0;                                 // frag lines that are no suicide
    int totalSuis = 0;                                  // suicides (victim == killer)
    DmgCounts suisPerDmg{};                             // suicides per damage type
    DmgCounts incPerDmg{};                              // every frag line (incident) per damage type
    WeapCounts fragsPerWeap{};                          // frags per killer's weapon
    WeapCounts deathsPerWeap{};                         // deaths per victim's weapon
    std::array<WeapCounts, kWeapSlots> weapFDMatrix{};  // [killer weapon][victim weapon]
    int plCount = 0;                                    // distinct players (numbers 0 .. plCount - 1)
    int mapCount = 0;                                   // distinct maps
    // The number of map periods (runs of frag lines on one map), not of the
    // changes between them: a log on one map has one period.
    int mapChangeCount = 0;
    std::vector<int> mapChangeIdx;  // first frag line of each period; mapChangeCount + 1 entries, last = fragLineCount
    std::vector<int> plPerMapChange;  // distinct players of each period; mapChangeCount entries
    std::vector<int> mapTime;         // seconds played on each map; mapCount entries
    int plServed = 0;                 // the sum of the players of every period
    int totalLines = 0;               // every line of the log ("Lines Processed")
    std::vector<fragLine> fragLines;
    std::vector<std::vector<int>> rankMatrix;  // rankCount x rankCount: [killer][victim] kills among the ranked
    int fragLineCount = 0;                     // valid frag lines kept (entries of fragLines)
    int statPlayers = 0;                       // players with a page of their own (at most Settings::maxStatPlayers)
    int rankCount = 0;                         // ranked players (at most kMaxRanked)
    // The ranked players as the ranking step left them (positions 0 to
    // rankCount - 1, with their places and scores): what the ranking tables
    // show, whatever a player list re-sorts later.
    std::vector<plyrInfo*> rankedPlayers;
    // The incidents per day of play and per clock hour, and the number of
    // frag lines they were counted from (-1: not counted).
    std::vector<DayIncidents> playDays;
    std::array<int, 24> playHours{};
    int playCountedLines = -1;
    // Whether the days of play of those lines never go back from one line to
    // the next (a player's day that ends then never comes again), and the
    // hour their day of play started at.
    bool playDaysForward = false;
    int playDayStartsAt = 0;
    Feats feats;                                  // sprees, rivals, records and awards (computeFeats)
    std::shared_ptr<const Ratings> ratings;       // every player's skill rating by day of play (rateByDay)
    std::vector<PeriodOfPlay> periods;            // the periods of the settings with their frag lines (findPeriods)
    std::vector<SpellingChange> spellingChanges;  // each player's in line order; only with periods
    std::vector<std::string> spellingTexts;       // every spelling of spellingChanges, once
    // Player number -> the name of its page after the player base and a dash
    // ("set PlayerPages byname"; the same player has the same one in every
    // site of the run); empty: the pages are numbered.
    std::vector<std::string> plPages;
    // Per period (in order), then for the whole log: the page names of the
    // players with a page there, sorted; only with named pages and periods.
    std::vector<std::vector<std::string>> sitePages;
    std::shared_ptr<const MatchIndex> matches;  // the matches, when the site has their pages (indexMatches)
    // The players after the first statPlayers of the activity order that get
    // a compact page of their own (0: none).
    int compactPlayers = 0;
    // By player number, 1 for a player that zo.cfg hides: counted in every
    // figure, but shown under no name and given no page and no place in a
    // list (empty: nobody is hidden).
    std::vector<std::uint8_t> hiddenPlayers;
    // The boards of the maps and weapons and the days of play, made only for
    // a site that shows them (their pages' templates are there).
    std::shared_ptr<const MapBoards> mapBoards;
    std::shared_ptr<const WeaponBoards> weaponBoards;
    std::shared_ptr<const PlayHistory> history;
};

// Whether player number `player` is one that zo.cfg hides.
inline bool isHiddenPlayer(const glblInfo& g, int player) {
    return player >= 0 && static_cast<size_t>(player) < g.hiddenPlayers.size() &&
           g.hiddenPlayers[static_cast<size_t>(player)] != 0;
}

// What stands where a hidden player's name would.
inline constexpr const char* kHiddenPlayerName = "a hidden player";

// The page being written, as the page writers hand it to the keywords and
// tables that show one player or link the sites of the periods.
struct PageCursor {
    // The position in the player array of the player whose page is written;
    // on the pages after the player pages, the last one's.
    int curPlayer = 0;
    int currentPeriod = -1;  // the site being made: a period's position in glblInfo::periods, -1 for the whole log
    int curMap = -1;         // the map of the map page being written, -1: none
    int curWeapon = -1;      // the weapon of the weapon page being written, -1: none
    int currentMatch = -1;   // the match page being written: its position in glblInfo::matches, -1: none
    int matchMonth = -1;     // the matches page being written: 0 the newest days, YYYYMM a month's, -1: none
    int listPage = 0;        // the page of a player list written in pages: 0 for the first
    int listRows = 0;        // the players on each page of such a list; 0: the list is one page
    int threads = 1;         // the threads a table of thousands of rows may format it on (the rating page's)
};

// One player's tallies on one map: frags, deaths, suicides and net frags per
// hour there. A player holds one for every map they played, none for the
// others (whose figures are all 0), so the tallies grow with the log, not
// with players times maps.
struct MapTally {
    int32_t map = 0;
    int32_t frags = 0;
    int32_t deaths = 0;
    int32_t suis = 0;
    int32_t fph = 0;
    int net() const { return frags - deaths - suis; }
    bool operator==(const MapTally&) const = default;
};

// What only a player's own page (and the links to it) shows: deaths per own
// weapon, suicides and incidents per damage type, the same three (and the
// frags) with the alternate fire set, and their sums; the days played, the
// link of the list, and a hidden player's own name. Held only by the players
// whose page is written (plWeaponDetails, plDaysPlayed, the lists) and the
// hidden ones, so that the record of any other player stays small.
struct PageDetail {
    bool counted = false;   // the counts below are the player's (given by hand or counted from the lines)
    WeapCounts deaths{};    // deaths per own weapon
    DmgCounts suis{};       // suicides per damage type
    DmgCounts dmgTypes{};   // the player's incidents per damage type
    WeapCounts altFrags{};  // frags, deaths and suicides with the alternate fire set
    WeapCounts altDeaths{};
    DmgCounts altSuis{};
    int altFragSum = 0;
    int altDeathSum = 0;
    int altSuiSum = 0;
    int altIncSum = 0;
    std::vector<PlayerDay> perDay;  // the days played, earliest first (counted for the players with a page)
    std::string plLink;             // the link of the player's page, set by the player lists
    // A hidden player's own name, which only the sorts by name read (name is
    // then kHiddenPlayerName); empty for every other player.
    std::string realName;
};

// A player's PageDetail, owned by the record; a copy of the record copies it.
class OwnedDetail {
public:
    OwnedDetail() = default;
    OwnedDetail(const OwnedDetail& o) : detail_(o.detail_ ? std::make_unique<PageDetail>(*o.detail_) : nullptr) {}
    OwnedDetail(OwnedDetail&&) noexcept = default;
    OwnedDetail& operator=(const OwnedDetail& o) {
        if (this != &o) detail_ = o.detail_ ? std::make_unique<PageDetail>(*o.detail_) : nullptr;
        return *this;
    }
    OwnedDetail& operator=(OwnedDetail&&) noexcept = default;
    PageDetail* get() const { return detail_.get(); }
    explicit operator bool() const { return detail_ != nullptr; }
    PageDetail& operator*() const { return *detail_; }
    PageDetail* operator->() const { return detail_.get(); }
    // The record's detail, made when it has none, with its counts taken as
    // the player's (a detail written by hand).
    PageDetail& make() {
        PageDetail& d = extra();
        d.counted = true;
        return d;
    }
    // The record's detail, made when it has none, its counts not counted yet
    // unless they were (for the days, the link and the own name).
    PageDetail& extra() {
        if (!detail_) detail_ = std::make_unique<PageDetail>();
        return *detail_;
    }

private:
    std::unique_ptr<PageDetail> detail_;
};

// One player's statistics.
struct plyrInfo {
    std::string name;  // as first seen in the log (or the alias's first name)
    int index = 0;     // the player number; stays with the record when the array is reordered
    int rankPos = 0;   // the ranking place, 0 = best (set by the ranking)
    // The figures every line of the player changes, side by side.
    WeapCounts frags{};  // frags per own weapon
    int fragSum = 0;
    int deathSum = 0;  // deaths holding a weapon (0..9)
    int suiSum = 0;    // suicides of a known damage type
    int incSum = 0;    // incidents: frags + deaths + suicides (the activity)
    int connects = 0;  // map periods the player played in
    // What only the player's page shows; null for most players (the counts
    // in it: weaponDetail, stats/player_tallies.h, counts them when asked).
    mutable OwnedDetail detail;
    std::vector<MapTally> perMap;  // the maps the player played, by map number
    double netto = 0.0;            // net frags (frags - deaths - suicides) in per cent of the incidents
    double rankScore = 0.0;        // the ranking score (50 = even)
};

// The player's days played, the link of the lists and a hidden player's own
// name (PageDetail): empty when the record has none.
const std::vector<PlayerDay>& perDayOf(const plyrInfo& p);
const std::string& plLinkOf(const plyrInfo& p);
const std::string& realNameOf(const plyrInfo& p);

// The player's tallies on map `map`: all 0 (with that map number) when they
// did not play it.
inline MapTally tallyOnMap(const plyrInfo& p, int map) {
    const auto it =
        std::lower_bound(p.perMap.begin(), p.perMap.end(), map, [](const MapTally& t, int m) { return t.map < m; });
    if (it != p.perMap.end() && it->map == map) return *it;
    MapTally none;
    none.map = map;
    return none;
}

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
    std::string archive;  // the archive folder ("set archive"); empty: no archive
    std::array<std::string, kPages> pageLink;
    std::array<std::string, kPages> pageFile;
    std::array<std::string, kPages> pageHead;
};

// The name of the page of player number `index`: `base` (plLinkBase for the
// link to it, plFileBase for its file), then the number, or a dash and the
// player's page name of g.plPages, and ".html".
std::string playerPageName(const glblInfo& g, const std::string& base, int index);

// ---- record initialisation ----
void glblInfoInit(glblInfo& g);
// Creates `count` zeroed player records, record i at position i with index i.
void plyrInfoInit(PlayerTable& table, int count);
// Creates the rankCount x rankCount zero matrix (none when rankCount is not
// above 0); its console line is the caller's.
void matrixInit(glblInfo& g);

}  // namespace zedo
