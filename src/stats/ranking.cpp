// The ranking: choice of the (at most 24) ranked players, their head-to-head
// frag matrix, and every ranked player's score and place.
#include "stats/ranking.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "model/records.h"
#include "stats/parallel.h"
#include "stats/player_sort.h"
#include "stats/ranked.h"
#include "stats/workers.h"

namespace zedo {

namespace {

// The number of ranked positions that can safely be read: rankCount, but never
// more than the player array or the matrix holds.
int rankedPositions(const glblInfo& g, const PlayerList& players) { return rankedShown(g, players, true); }

// Player number -> ranked position, -1 for players who are not ranked. Built
// once, so that every frag line is placed in constant time.
std::vector<int> rankedPositionOf(const PlayerList& players, int n) {
    int size = 0;
    for (int p = 0; p < n; ++p) size = std::max(size, players[static_cast<size_t>(p)]->index + 1);
    std::vector<int> positionOf(static_cast<size_t>(size), -1);
    for (int p = 0; p < n; ++p) {
        const int number = players[static_cast<size_t>(p)]->index;
        // the first position holding the number wins
        if (number >= 0 && positionOf[static_cast<size_t>(number)] < 0) {
            positionOf[static_cast<size_t>(number)] = p;
        }
    }
    return positionOf;
}

int lookupPosition(const std::vector<int>& positionOf, int number) {
    if (number < 0 || static_cast<size_t>(number) >= positionOf.size()) return -1;
    return positionOf[static_cast<size_t>(number)];
}

// The score of the player at position j before scaling, and the number of
// ranked players he met.
double rawScore(const std::vector<std::vector<int>>& m, int n, int j, int& opponents) {
    const auto& row = m[static_cast<size_t>(j)];
    int encounters = 0;
    opponents = 0;
    for (int k = 0; k < n; ++k) {
        if (k == j) continue;
        const int a = row[static_cast<size_t>(k)];
        const int b = m[static_cast<size_t>(k)][static_cast<size_t>(j)];
        encounters += a + b;
        if (std::abs(a) + std::abs(b) > 0) ++opponents;
    }
    double score = 0.0;
    for (int k = 0; k < n; ++k) {
        if (k == j) continue;
        const int a = row[static_cast<size_t>(k)];
        const int b = m[static_cast<size_t>(k)][static_cast<size_t>(j)];
        // rare encounters are damped: fewer than 60 count as 60
        const int denominator = a + b > 59 ? a + b : 60;
        score += static_cast<double>(a - b) / static_cast<double>(denominator);
    }
    const int suicides = std::abs(row[static_cast<size_t>(j)]);
    encounters += suicides;
    if (suicides > 0) score -= static_cast<double>(suicides) / static_cast<double>(encounters);
    return score;
}

// Places from the scores: the exchange procedure over (score, position)
// pairs, best score first; entry i of the result holds place i.
std::vector<int> placesByScore(const PlayerList& players, int n) {
    std::vector<std::pair<double, int>> scratch;
    scratch.reserve(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) scratch.emplace_back(players[static_cast<size_t>(p)]->rankScore, p);
    for (size_t i = 0; i < scratch.size(); ++i) {
        for (size_t k = i + 1; k < scratch.size(); ++k) {
            if (scratch[k].first > scratch[i].first) std::swap(scratch[i], scratch[k]);
        }
    }
    std::vector<int> order;
    order.reserve(scratch.size());
    for (const auto& entry : scratch) order.push_back(entry.second);
    return order;
}

}  // namespace

void DetermineRealRankingPlayers(glblInfo& g, PlayerList& players) {
    g.rankedPlayers.clear();
    plInfoSort(g, players, kSortActivity);          // the most active players first
    plInfoSort(g, players, kSortStatPlayersNetto);  // of those with statistics, the best netto first
    int count = std::min(g.statPlayers, kMaxRanked);
    count = std::min(count, static_cast<int>(players.size()));
    g.rankCount = std::max(count, 0);
    plInfoSort(g, players, kSortRankedActivity);  // the ranked ones by activity
}

void FillMatrixWithPlayerData(glblInfo& g, PlayerList& players, const Workers& w) {
    const int n = rankedPositions(g, players);
    if (n == 0) return;
    const std::vector<int> positionOf = rankedPositionOf(players, n);
    const size_t lines = std::min(g.fragLines.size(), static_cast<size_t>(std::max(g.fragLineCount, 0)));
    const int parts = w.partsFor(static_cast<long long>(lines));
    // each part counts into a matrix of its own; the counts are added
    const auto cells = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::vector<std::vector<int>> counts(static_cast<size_t>(parts), std::vector<int>(cells, 0));
    stats::runParts(parts, [&](int k) {
        const auto [from, end] = stats::partRange(static_cast<int>(lines), parts, k);
        std::vector<int>& m = counts[static_cast<size_t>(k)];
        for (int l = from; l < end; ++l) {
            const fragLine& line = g.fragLines[static_cast<size_t>(l)];
            const int v = lookupPosition(positionOf, line.victim);
            const int kp = lookupPosition(positionOf, line.killer);
            if (v < 0 || kp < 0) continue;  // involves a player who is not ranked
            const auto vs = static_cast<size_t>(v);
            const auto ks = static_cast<size_t>(kp);
            const auto row = static_cast<size_t>(n);
            if (line.victim == line.killer) {
                m[vs * row + vs] -= 1;
            } else {
                m[ks * row + vs] += 1;
                // a kill while either side held no weapon also costs the killer a suicide
                if (line.victimWeap == kWeapNone || line.killerWeap == kWeapNone) m[ks * row + ks] -= 1;
            }
        }
    });
    auto& m = g.rankMatrix;
    for (const std::vector<int>& part : counts) {
        for (size_t r = 0; r < static_cast<size_t>(n); ++r) {
            for (size_t c = 0; c < static_cast<size_t>(n); ++c) m[r][c] += part[r * static_cast<size_t>(n) + c];
        }
    }
}

void CalcRank(glblInfo& g, PlayerList& players) {
    const int n = rankedPositions(g, players);
    std::vector<int> opponents(static_cast<size_t>(n), 0);
    for (int j = 0; j < n; ++j) {
        players[static_cast<size_t>(j)]->rankScore = rawScore(g.rankMatrix, n, j, opponents[static_cast<size_t>(j)]);
    }
    const double half = 50.0;
    for (int j = 0; j < n; ++j) {
        plyrInfo& p = *players[static_cast<size_t>(j)];
        p.rankScore = (p.rankScore / (opponents[static_cast<size_t>(j)] + 1) + 1) * half;
    }
    const std::vector<int> order = placesByScore(players, n);
    for (size_t place = 0; place < order.size(); ++place) {
        players[static_cast<size_t>(order[place])]->rankPos = static_cast<int>(place);
    }
    g.rankedPlayers.assign(players.begin(), players.begin() + n);
}

}  // namespace zedo
