// Shared by the tests of the feats and their tables: frag lines written by
// hand, and a run's tallies and feats computed from them.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "stats/feats.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "test_util.h"

namespace zedo::test::feats {

constexpr int kNone = kWeapNone;

// One frag line: who killed whom where, `sec` seconds after midnight of
// 5 July 1998 (a later day past 86,400), with the weapons held.
struct Line {
    int map = 0;
    int killer = 0;
    int victim = 0;
    int sec = 0;
    int kw = 0;
    int vw = 0;
};

inline void stampOf(int sec, int32_t& date, int32_t& time) {
    date = 19980705 + sec / 86400;
    const int s = sec % 86400;
    time = s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60;
}

// The settings the feats read.
inline Settings featSettings(int multiKillSeconds = 3, int dayStartsAt = 6) {
    Settings s;
    s.multiKillSeconds = multiKillSeconds;
    s.dayStartsAt = dayStartsAt;
    return s;
}

inline glblInfo logOf(const std::vector<Line>& lines) {
    glblInfo g;
    for (const Line& l : lines) {
        fragLine f;
        stampOf(l.sec, f.date, f.time);
        f.map = l.map;
        f.killer = l.killer;
        f.victim = l.victim;
        f.killerWeap = static_cast<int8_t>(l.kw);
        f.victimWeap = static_cast<int8_t>(l.vw);
        g.fragLines.push_back(f);
        for (int p : {l.victim, l.killer})
            while (static_cast<int>(g.plNames.size()) <= p) g.plNames.push_back(numbered("P", g.plNames.size()));
        while (static_cast<int>(g.mapNames.size()) <= l.map) g.mapNames.push_back(numbered("DM-", g.mapNames.size()));
    }
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    g.plCount = static_cast<int>(g.plNames.size());
    g.mapCount = static_cast<int>(g.mapNames.size());
    return g;
}

// The whole computation on tallied players: favourite weapons, places,
// pages and awards.
struct TalliedRun {
    glblInfo g;
    PlayerTable table;
    explicit TalliedRun(const std::vector<Line>& lines, int statPlayers = -1) : g(logOf(lines)) {
        MapChanges(g);
        PlayersPerMap(g);
        FragsDeathsSuis(g);
        FillweapFDMatrix(g);
        plyrInfoInit(table, g.plCount);
        test::captureStdout([&] {
            plSeenInMaps(g, table.players);
            plFragsDeathsSuis(g, table.players);
            plFPH(g, table.players);
            plNettoPercent(g, table.players);
        });
        g.statPlayers = statPlayers >= 0 ? statPlayers : g.plCount;
        g.feats = computeFeats(g, Settings{}, table.players);
    }
    const Award* award(AwardKind kind, int weapon = -1) const {
        for (const Award& a : g.feats.awards)
            if (a.kind == kind && a.weapon == weapon) return &a;
        return nullptr;
    }
};

}  // namespace zedo::test::feats
