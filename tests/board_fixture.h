// Shared by the tests of the maps', weapons' and days' statistics and tables:
// a run's tallies, feats and boards computed from its frag lines, its
// matches cut as the run cuts them.
#pragma once

#include <memory>
#include <vector>

#include "feat_fixtures.h"
#include "model/records.h"
#include "stats/history_days.h"
#include "stats/map_stats.h"
#include "stats/matches.h"
#include "stats/weapon_stats.h"

namespace zedo::test {

struct BoardRun {
    glblInfo g;
    PlayerTable table;
    Settings settings;
    std::vector<int> matchStarts;

    explicit BoardRun(glblInfo log, Settings s = feats::featSettings()) : g(std::move(log)), settings(std::move(s)) {
        MapChanges(g);
        PlayersPerMap(g);
        FragsDeathsSuis(g);
        FillweapFDMatrix(g);
        plyrInfoInit(table, g.plCount);
        captureStdout([&] {
            plSeenInMaps(g, table.players);
            plFragsDeathsSuis(g, table.players);
            plFPH(g, table.players);
            plNettoPercent(g, table.players);
        });
        g.statPlayers = g.plCount;
        g.feats = computeFeats(g, settings, table.players);
        for (const Match& m : cutMatches(g, settings)) matchStarts.push_back(m.firstLine);
        g.mapBoards = std::make_shared<const MapBoards>(computeMapBoards(g, matchStarts));
        g.weaponBoards =
            std::make_shared<const WeaponBoards>(computeWeaponBoards(g, settings, table.players, matchStarts));
        g.history = std::make_shared<const PlayHistory>(computeHistory(g, settings, matchStarts));
    }
    const MapBoard& map(int m) const { return g.mapBoards->maps[static_cast<size_t>(m)]; }
    const WeaponBoard& weapon(int w) const { return g.weaponBoards->weapons[static_cast<size_t>(w)]; }
    const std::vector<PlayDay>& days() const { return g.history->days; }
};

}  // namespace zedo::test
