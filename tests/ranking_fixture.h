// Shared by the tests of the ranking tables: a ranking of the given players
// (names at positions 0..n-1) and its head-to-head matrix, and the tables
// written from it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/records.h"
#include "tables/ranking_lists.h"
#include "tables/ranking_matrix.h"
#include "test_util.h"

namespace zedo::test {

using Matrix = std::vector<std::vector<int>>;

// A ranking of the given players (names at positions 0..n-1) and matrix.
struct Ranked {
    glblInfo g;
    PlayerTable table;
    Ranked(const std::vector<std::string>& names, const Matrix& m) {
        const int n = static_cast<int>(names.size());
        plyrInfoInit(table, n);
        for (int p = 0; p < n; ++p) {
            table.records[static_cast<size_t>(p)].name = names[static_cast<size_t>(p)];
            table.records[static_cast<size_t>(p)].rankPos = p;
        }
        g.plCount = g.statPlayers = g.rankCount = n;
        g.rankMatrix = m;
    }
    plyrInfo& at(int p) { return *table.players[static_cast<size_t>(p)]; }
    std::string matrix(int mode) {
        return captureFile([&](std::FILE* f) { TableRankingMatrix(f, g, table.players, mode); });
    }
    std::string list(int mode) {
        return captureFile([&](std::FILE* f) { TableRankingPlayerList(f, g, table.players, mode); });
    }
    std::string summary() {
        return captureFile([&](std::FILE* f) { TableRankingSummery(f, g, table.players); });
    }
};

inline bool contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

}  // namespace zedo::test
