// A small, consistent set of run records made by hand, for driving template
// expansion and the table writers without the log reader: three players (two
// of them with markup and a Latin-1 byte in their names), two maps, five frag
// lines in three map periods, an unrecognised weapon and damage type, a
// suicide and a "None" weapon.
#pragma once

#include <string>

#include "base/strings.h"
#include "model/records.h"
#include "model/vocabulary.h"

namespace zedo::fuzz {

// Builds a finished run in memory from five fixed frag lines. The global totals, the player
// tallies and the rank matrix are counted from those lines, while names, dates, map periods and
// map times are literals that have to be kept in step with them by hand. The steps share one
// glblInfo and one PlayerTable, and each reads what the step before it left there.
struct SampleRun {
    pathSet paths;
    glblInfo g;
    PlayerTable table;
};

// The victim comes before the killer, and the victim's weapon before the killer's. Fields without
// a parameter, such as victimAlt and the items, stay 0 from the value initialisation.
inline void sampleLine(glblInfo& g, int map, int victim, int killer, int dmg, int vw, int kw, int alt, int time) {
    fragLine fl{};
    // Packed as year * 10000 + month * 100 + day; time is packed alike, so 120130 is 12:01:30.
    fl.date = 19981005;
    fl.time = time;
    fl.map = map;
    fl.victim = victim;
    fl.killer = killer;
    fl.dmgType = dmg;
    fl.victimWeap = vw;
    fl.killerWeap = kw;
    fl.killerAlt = alt;
    g.fragLines.push_back(fl);
}

inline void samplePaths(pathSet& p) {
    p.cfgFile = "zo.cfg";
    p.logFile = "u.tst";
    p.path = "./";
    p.core = "ZedoStats";
    p.head = "ZedoStats";
    p.dir = "headers/";
    p.plDir = "players/";
    p.plLinkBase = p.plDir + p.core + "Player";
    p.plFileBase = p.path + p.plDir + p.core + "Player";
    for (size_t i = 0; i < pagelist.size(); ++i) {
        p.pageLink[i] = p.core + pagelist[i] + ".html";
        p.pageFile[i] = p.path + p.core + pagelist[i] + ".html";
        p.pageHead[i] = p.path + p.dir + p.head + pagelist[i] + "Head.html";
    }
}

inline void sampleGlobals(glblInfo& g) {
    glblInfoInit(g);
    g.sysDateShort = "05.10.98";
    g.sysDateLong = "Monday, 5th of October 1998 at 13:00";
    g.firstFrag = "Monday, 5th of October 1998 at 12:00:00";
    g.lastFrag = "Monday, 5th of October 1998 at 12:20:00";
    g.upTime = "20'00 Min";
    // fuzz_template.cpp searches its page for the markup in these names, so changing them here can
    // leave its raw-name checks with nothing to find. The space after \xe9 also ends the hex
    // escape.
    g.plNames = {"Alice", "<b>Bob</b> & \"Q\"", "Caf\xe9 <script>alert(1)</script>"};
    g.mapNames = {"DM-Deck16", "DM-<i>Morph</i>"};
    g.plCount = 3;
    g.mapCount = 2;
    sampleLine(g, 0, 1, 0, 10, 2, 0, 0, 120000);
    sampleLine(g, 0, 0, 1, 6, 0, 6, 1, 120130);
    sampleLine(g, 1, 2, 2, 0, 3, 3, 0, 121000);
    sampleLine(g, 1, 0, 2, 11, 10, 9, 0, 121500);
    sampleLine(g, 0, 2, 1, -1, -1, 8, 0, 122000);
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    g.totalLines = 12;
    g.mapChangeCount = 3;
    g.mapChangeIdx = {0, 2, 4, 5};
    g.plPerMapChange = {2, 2, 2};
    g.plServed = 6;
    g.mapTime = {1200, 900};
    for (const fragLine& fl : g.fragLines) {
        if (fl.dmgType >= 0) ++g.incPerDmg[fl.dmgType];
        if (fl.victim == fl.killer) {
            ++g.totalSuis;
            if (fl.dmgType >= 0) ++g.suisPerDmg[fl.dmgType];
            continue;
        }
        ++g.totalFrags;
        // 10 ("None") and -1 have no slot and would index outside the arrays. The four frags thus
        // give four killer weapons but only two victim weapons, 2 and 0.
        const bool kw = fl.killerWeap >= 0 && fl.killerWeap < kWeapSlots;
        const bool vw = fl.victimWeap >= 0 && fl.victimWeap < kWeapSlots;
        if (kw) ++g.fragsPerWeap[fl.killerWeap];
        if (vw) ++g.deathsPerWeap[fl.victimWeap];
        if (kw && vw) ++g.weapFDMatrix[fl.killerWeap][fl.victimWeap];
    }
}

inline void samplePlayers(glblInfo& g, PlayerTable& t) {
    plyrInfoInit(t, g.plCount);
    for (plyrInfo& p : t.records) {
        p.name = g.plNames[p.index];
        p.detail.extra().plLink = "players/ZedoStatsPlayer" + std::to_string(p.index) + ".html";
        // Emptied first so that the entry of map m sits at position m, which perMap[fl.map] below
        // relies on.
        p.perMap.clear();
        for (int m = 0; m < g.mapCount; ++m) p.perMap.push_back({m, 0, 0, 0, 0});
    }
    for (const fragLine& fl : g.fragLines) {
        plyrInfo& v = t.records[fl.victim];
        plyrInfo& k = t.records[fl.killer];
        PageDetail& vd = v.detail.make();
        PageDetail& kd = k.detail.make();
        const bool kw = fl.killerWeap >= 0 && fl.killerWeap < kWeapSlots;
        const bool vw = fl.victimWeap >= 0 && fl.victimWeap < kWeapSlots;
        // Damage types from 10 up are credited to the killer, lower ones to the victim: type 10 on
        // the first line goes to player 0, who fired, and type 6 on the second to player 0 again,
        // who died.
        if (fl.dmgType >= 0) ++(fl.dmgType >= 10 ? kd : vd).dmgTypes[fl.dmgType];
        if (fl.victim == fl.killer) {
            if (fl.dmgType >= 0) ++vd.suis[fl.dmgType];
            ++v.perMap[fl.map].suis;
            continue;
        }
        if (kw) ++k.frags[fl.killerWeap];
        if (kw && fl.killerAlt) ++kd.altFrags[fl.killerWeap];
        if (vw) ++vd.deaths[fl.victimWeap];
        ++k.perMap[fl.map].frags;
        ++v.perMap[fl.map].deaths;
    }
    for (plyrInfo& p : t.records) {
        PageDetail& d = p.detail.make();
        p.fragSum = SUM(p.frags.data(), kWeapSlots);
        // Deaths without a weapon slot are missing here though perMap counts them: player 0 dies
        // twice, but the death holding "None" leaves deathSum at 1.
        p.deathSum = SUM(d.deaths.data(), kWeapSlots);
        p.suiSum = SUM(d.suis.data(), kDmgSlots);
        p.incSum = p.fragSum + p.deathSum + p.suiSum;
        d.altFragSum = SUM(d.altFrags.data(), kWeapSlots);
        d.altIncSum = d.altFragSum;
        p.connects = 2;
        // Player 1 has 2 frags, 1 death and no suicide, so 1 * 100 / 3 gives about 33.3. The test
        // avoids dividing by zero for a player without any counts.
        p.netto = p.incSum ? (p.fragSum - p.deathSum - p.suiSum) * 100.0 / p.incSum : 0.0;
        for (MapTally& t : p.perMap) t.fph = t.net() * 3600 / g.mapTime[t.map];
    }
    g.statPlayers = g.plCount;
}

// The ranking of all three players (rankCount 3), or none (rankCount 0).
inline void sampleRanking(glblInfo& g, PlayerTable& t, bool ranked) {
    // Takes statPlayers, which samplePlayers sets last.
    g.rankCount = ranked ? g.statPlayers : 0;
    g.rankMatrix.assign(g.rankCount, std::vector<int>(g.rankCount, 0));
    for (int i = 0; i < g.rankCount; ++i) {
        t.players[i]->rankPos = i;
        t.players[i]->rankScore = 100.0 - 10.0 * i;
    }
    // Kills across the row; a suicide counts -1 on the diagonal.
    for (const fragLine& fl : g.fragLines) {
        // Skips numbers outside the matrix; with rankCount 0 that is every line, so the empty
        // matrix is never indexed.
        if (fl.killer >= g.rankCount || fl.victim >= g.rankCount) continue;
        if (fl.killer == fl.victim)
            --g.rankMatrix[fl.killer][fl.killer];
        else
            ++g.rankMatrix[fl.killer][fl.victim];
    }
}

inline void makeSampleRun(SampleRun& run, bool ranked) {
    samplePaths(run.paths);
    sampleGlobals(run.g);
    samplePlayers(run.g, run.table);
    sampleRanking(run.g, run.table, ranked);
}

}  // namespace zedo::fuzz
