// A log of thousands of players, each killing the next once on one of 20
// days (every seventh a suicide), tallied, with feats and ratings: for the
// data files and tables that are formatted in blocks of players.
#pragma once

#include <initializer_list>
#include <string>

#include "model/records.h"
#include "stats/feats.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "stats/rating.h"
#include "test_util.h"

namespace zedo::test {

struct ManyPlayers {
    glblInfo g;
    PlayerTable table;
    pathSet paths;

    explicit ManyPlayers(int players) {
        g.plCount = players;
        for (int p = 0; p < players; ++p) g.plNames.push_back(std::string(1, 'P').append(std::to_string(p)));
        g.plNames[5] = "T\xe9l & <\"Bob\">\x01";  // bytes that every form escapes
        g.mapNames = {"DM-Deck16"};
        g.mapCount = 1;
        for (int p = 0; p + 1 < players; ++p) {
            fragLine f;
            f.date = 19981005 + p % 20;
            f.time = 120000;
            f.killer = p;
            f.victim = p % 7 == 0 ? p : p + 1;
            g.fragLines.push_back(f);
        }
        g.fragLineCount = static_cast<int>(g.fragLines.size());
        plyrInfoInit(table, g.plCount);
        captureStdout([&] {
            MapChanges(g);
            plSeenInMaps(g, table.players);
            plFragsDeathsSuis(g, table.players);
            plNettoPercent(g, table.players);
        });
        g.statPlayers = 90;
        g.feats = computeFeats(g, Settings{}, table.players);
        g.ratings = rateByDay(g, Settings{});
        paths.logFile = "game.log";
        paths.plLinkBase = "players/Zedo";
    }
    // The players but those numbered in `missing`.
    PlayerList shownWithout(std::initializer_list<int> missing) const {
        PlayerList shown;
        for (plyrInfo* p : table.players) {
            bool out = false;
            for (const int m : missing) out = out || p->index == m;
            if (!out) shown.push_back(p);
        }
        return shown;
    }
    // Hides the players numbered in `hidden` (set hide).
    void hide(std::initializer_list<int> hidden) {
        g.hiddenPlayers.assign(static_cast<size_t>(g.plCount), 0);
        for (const int h : hidden) g.hiddenPlayers[static_cast<size_t>(h)] = 1;
    }
};

}  // namespace zedo::test
