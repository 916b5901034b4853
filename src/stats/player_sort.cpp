// Player ordering: the exchange procedure (for i, and inside for j > i,
// exchange entries i and j when entry j belongs strictly before entry i) by
// activity, netto or name.
//
// The procedure is quadratic, and a log can hold tens of thousands of players,
// so its result is computed directly, in O(n log n), from what its rounds do.
// Every key is first replaced by its dense rank (equal keys share a rank, a
// key that belongs before another has the greater rank). Round i puts at i
// the first entry of the greatest rank from i on, and along the way moves
// each entry that was the greatest so far into the place of the next one that
// is greater: the entries of one rank therefore come out together, and only
// their order among themselves has to be found. For a rank v, that order
// depends only on where the entries of a greater rank ("higher" entries) lie
// between them, not on the entries of lower ranks, and each round that puts
// a higher entry in place does one of two things to the entries of rank v
// and the higher ones, read from position i on:
//  - it starts with a higher entry: that one leaves, nothing else changes;
//  - it starts with a run of entries of rank v: the first of the run moves to
//    the run's end, and the higher entry just after the run leaves.
// So the entries of rank v come out as their first run, rotated left once for
// each higher entry after it, with the next run appended whenever the higher
// entries between the two are used up, and so on to the last run. This is
// worked out backwards, from the final order, with counting trees.
#include "stats/player_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

namespace zedo {

namespace detail {
void exchangeSortRanks(const std::vector<std::int32_t>& ranks, std::vector<plyrInfo*>& items, int distinct);
}

namespace {

// A counting tree over positions 0..n-1 (a Fenwick tree).
class CountTree {
public:
    // `n` positions, each holding 1 when `full`, else 0.
    void reset(size_t n, bool full) {
        tree_.assign(n + 1, 0);
        if (full) {
            for (size_t i = 1; i <= n; ++i) tree_[i] = static_cast<std::int32_t>(i & (~i + 1));
        }
        top_ = 1;
        while (top_ * 2 <= n) top_ *= 2;
    }
    void add(size_t pos, std::int32_t d) {
        for (size_t i = pos + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += d;
    }
    // The count at positions before `pos`.
    std::int32_t before(size_t pos) const {
        std::int32_t sum = 0;
        for (size_t i = pos; i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }
    // The position holding the (k+1)-th count (k from 0).
    size_t kth(std::int32_t k) const {
        size_t pos = 0;
        for (size_t step = top_; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] <= k) {
                pos += step;
                k -= tree_[pos];
            }
        }
        return pos;
    }

private:
    std::vector<std::int32_t> tree_;
    size_t top_ = 1;
};

// Dense ranks of `keys` under `less`: equal keys share a rank and a greater
// key has a greater rank. Returns the number of distinct ranks.
template <class Key, class Less>
int denseRanks(const std::vector<Key>& keys, Less less, std::vector<std::int32_t>& ranks) {
    std::vector<std::int32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return less(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    });
    ranks.assign(keys.size(), 0);
    std::int32_t rank = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        const Key& key = keys[static_cast<size_t>(order[k])];
        if (k == 0 || less(keys[static_cast<size_t>(order[k - 1])], key)) ++rank;
        ranks[static_cast<size_t>(order[k])] = rank;
    }
    return rank + 1;
}

// The procedure as written, for keys that have no dense ranks (a netto that
// is not a number is never before anything, and nothing is before it).
template <class Before>
void plainExchangeSort(PlayerList& players, size_t count, Before before) {
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            if (before(*players[j], *players[i])) std::swap(players[i], players[j]);
        }
    }
}

size_t clampCount(const PlayerList& players, int count) {
    if (count <= 0) return 0;
    return std::min(static_cast<size_t>(count), players.size());
}

// Sorts the first `count` entries; a greater key belongs before (`less` is
// the order of the keys, `keyOf` reads one).
template <class KeyOf, class Less>
void sortByKey(PlayerList& players, int count, KeyOf keyOf, Less less) {
    const size_t n = clampCount(players, count);
    if (n < 2) return;
    using Key = std::decay_t<decltype(keyOf(*players[0]))>;
    std::vector<Key> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.push_back(keyOf(*players[i]));
    // The entries from `m` on in order already, none of them before any
    // entry ahead of them (a sort again after the lists re-sorted the first
    // ones): the procedure never exchanges one of them, so only the entries
    // ahead of `m` are sorted. In order already: nothing is exchanged.
    size_t m = n - 1;
    while (m > 0 && !less(keys[m - 1], keys[m])) --m;
    if (m == 0) return;
    size_t least = 0;  // the least key ahead of m
    for (size_t i = 1; i < m; ++i) {
        if (less(keys[i], keys[least])) least = i;
    }
    for (; m < n && less(keys[least], keys[m]); ++m) {
        if (less(keys[m], keys[least])) least = m;
    }
    keys.resize(m);
    std::vector<std::int32_t> ranks;
    const int distinct = denseRanks(keys, less, ranks);
    std::vector<plyrInfo*> items(players.begin(), players.begin() + static_cast<std::ptrdiff_t>(m));
    detail::exchangeSortRanks(ranks, items, distinct);
    std::copy(items.begin(), items.end(), players.begin());
}

void byIncidents(PlayerList& players, int count) {
    sortByKey(
        players, count, [](const plyrInfo& p) { return p.incSum; }, std::less<int>());
}

void byNetto(PlayerList& players, int count) {
    const size_t n = clampCount(players, count);
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(players[i]->netto)) {
            plainExchangeSort(
                players, n, [](const plyrInfo& later, const plyrInfo& earlier) { return later.netto > earlier.netto; });
            return;
        }
    }
    sortByKey(
        players, count, [](const plyrInfo& p) { return p.netto; }, std::less<double>());
}

// Names compare byte by byte as unsigned values, a prefix first; the smaller
// name belongs before, so it gets the greater rank. A hidden player sorts by
// their own name, so that hiding changes no order.
void byName(PlayerList& players, int count) {
    sortByKey(
        players, count,
        [](const plyrInfo& p) -> const std::string& {
            const std::string& own = realNameOf(p);
            return own.empty() ? p.name : own;
        },
        [](const std::string& a, const std::string& b) { return a.compare(b) > 0; });
}

}  // namespace

namespace detail {

// The exchange procedure on dense ranks 0..distinct-1 (a greater rank belongs
// before), moving `items` along.
void exchangeSortRanks(const std::vector<std::int32_t>& ranks, std::vector<plyrInfo*>& items, int distinct) {
    const size_t n = ranks.size();
    if (n < 2 || distinct < 1) return;
    // the positions of each rank, in array order
    std::vector<std::int32_t> first(static_cast<size_t>(distinct) + 1, 0);
    for (const std::int32_t r : ranks) ++first[static_cast<size_t>(r) + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<std::int32_t> at(n);
    {
        std::vector<std::int32_t> next(first.begin(), first.end() - 1);
        for (size_t p = 0; p < n; ++p)
            at[static_cast<size_t>(next[static_cast<size_t>(ranks[p])]++)] = static_cast<std::int32_t>(p);
    }
    std::vector<plyrInfo*> out(n);
    CountTree higher;  // the positions of the entries of a greater rank than the current one
    higher.reset(n, false);
    CountTree slots;  // the places of the rank's entries not given out yet
    std::int32_t higherCount = 0;
    size_t base = 0;  // where the rank's entries come out
    for (std::int32_t r = distinct - 1; r >= 0; --r) {
        const std::int32_t* e = at.data() + first[static_cast<size_t>(r)];
        const auto k = static_cast<size_t>(first[static_cast<size_t>(r) + 1] - first[static_cast<size_t>(r)]);
        if (k == 0) continue;
        // Backwards from the final order: entry t (from the last) was
        // appended at the end of the others, then rotated left by the higher
        // entries after it (up to the next entry of the rank); reading the
        // final order round from the place after it gives the others.
        slots.reset(k, true);
        size_t start = 0;                 // where that reading starts, among the places left
        std::int32_t upTo = higherCount;  // the higher entries before the rank's entry after this one
        for (size_t t = k; t >= 1; --t) {
            const auto p = static_cast<size_t>(e[t - 1]);
            const std::int32_t before = higher.before(p);
            const std::int32_t after = upTo - before;
            upTo = before;
            const size_t shift = static_cast<size_t>(after) % t;
            const size_t lin = (start + t - 1 - shift) % t;
            const size_t slot = slots.kth(static_cast<std::int32_t>(lin));
            out[base + slot] = items[p];
            slots.add(slot, -1);
            if (t > 1) start = lin % (t - 1);
        }
        for (size_t t = 0; t < k; ++t) higher.add(static_cast<size_t>(e[t]), 1);
        higherCount += static_cast<std::int32_t>(k);
        base += k;
    }
    items.swap(out);
}

}  // namespace detail

void plInfoSort(glblInfo& g, PlayerList& players, int mode) {
    switch (mode) {
        case kSortActivity: byIncidents(players, g.plCount); break;
        case kSortName: byName(players, g.plCount); break;
        case kSortNetto: byNetto(players, g.plCount); break;
        case kSortStatPlayersNetto: byNetto(players, g.statPlayers); break;
        case kSortRankedActivity: byIncidents(players, g.rankCount); break;
        case kSortStatPlayersName: byName(players, g.statPlayers); break;
        default: std::printf("Step 4-Err: Player struct sorting mode is out of range: %d\n", mode);
    }
}

}  // namespace zedo
