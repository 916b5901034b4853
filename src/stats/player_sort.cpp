// Player ordering: the exchange procedure (for i, and inside for j > i,
// exchange entries i and j when entry j belongs strictly before entry i) by
// activity, netto or name.
//
// The procedure is quadratic, and a log can hold tens of thousands of players,
// so it runs on a compact copy of the keys: every key is replaced by its dense
// rank (equal keys share a rank, a key that belongs before another has the
// greater rank), stored in the narrowest integer type that holds all ranks,
// and the search for the next entry that belongs before the current entry at
// i scans that array many entries at a time. The exchanges are exactly those
// of the procedure, in the same order, so the order of equal keys is the same.
// Two observations skip work without changing any exchange:
//  - once the entry at i has the greatest rank among the entries from i on,
//    nothing after it can belong strictly before it, so its round is over;
//  - the entries from i on are counted per rank, so that greatest rank is
//    known at every step.
// A range already in order thus costs one look at each entry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "stats/stats.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace zedo {

namespace detail {
void exchangeSortRanks(const std::vector<std::int32_t>& ranks, std::vector<plyrInfo*>& items, int distinct, int width);
}

namespace {

// The first position q in [from, n) with a[q] > c, or n; 128 bytes at a time.
template <class T>
[[gnu::always_inline]] inline size_t scanAbove(const T* a, size_t from, size_t n, T c) {
    typedef T Vec __attribute__((vector_size(32)));
    typedef std::uint64_t Words __attribute__((vector_size(32)));
    constexpr size_t lanes = 32 / sizeof(T);
    Vec limit;
    for (size_t k = 0; k < lanes; ++k) limit[k] = c;
    // (no vector crosses a call: the loads and tests are spelled out)
    size_t q = from;
    for (; q + 4 * lanes <= n; q += 4 * lanes) {
        Vec v0, v1, v2, v3;
        std::memcpy(&v0, a + q, sizeof v0);
        std::memcpy(&v1, a + q + lanes, sizeof v1);
        std::memcpy(&v2, a + q + 2 * lanes, sizeof v2);
        std::memcpy(&v3, a + q + 3 * lanes, sizeof v3);
        const Vec m = (v0 > limit) | (v1 > limit) | (v2 > limit) | (v3 > limit);
        Words w;
        std::memcpy(&w, &m, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) != 0) break;
    }
    for (; q + lanes <= n; q += lanes) {
        Vec v;
        std::memcpy(&v, a + q, sizeof v);
        const Vec m = v > limit;
        Words w;
        std::memcpy(&w, &m, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) != 0) break;
    }
    for (; q < n; ++q) {
        if (a[q] > c) return q;
    }
    return n;
}

template <class T>
using ScanFn = size_t (*)(const T*, size_t, size_t, T);

template <class T>
size_t scanPlain(const T* a, size_t from, size_t n, T c) {
    return scanAbove(a, from, n, c);
}

#if defined(__x86_64__) && defined(__GNUC__)
template <class T>
__attribute__((target("avx2"))) inline __m256i broadcast(T c) {
    if constexpr (sizeof(T) == 1)
        return _mm256_set1_epi8(c);
    else if constexpr (sizeof(T) == 2)
        return _mm256_set1_epi16(c);
    else
        return _mm256_set1_epi32(c);
}

template <class T>
__attribute__((target("avx2"))) inline __m256i greater(__m256i v, __m256i limit) {
    if constexpr (sizeof(T) == 1)
        return _mm256_cmpgt_epi8(v, limit);
    else if constexpr (sizeof(T) == 2)
        return _mm256_cmpgt_epi16(v, limit);
    else
        return _mm256_cmpgt_epi32(v, limit);
}

// The same, 64 bytes at a time, the hit located from the compare's bit mask.
template <class T>
__attribute__((target("avx2"))) size_t scanAvx2(const T* a, size_t from, size_t n, T c) {
    constexpr size_t lanes = 32 / sizeof(T);
    const __m256i limit = broadcast<T>(c);
    size_t q = from;
    for (; q + 2 * lanes <= n; q += 2 * lanes) {
        const __m256i g0 = greater<T>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + q)), limit);
        const __m256i g1 = greater<T>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + q + lanes)), limit);
        const std::uint64_t m = static_cast<std::uint32_t>(_mm256_movemask_epi8(g0)) |
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(g1))) << 32;
        if (m) return q + static_cast<size_t>(__builtin_ctzll(m)) / sizeof(T);
    }
    for (; q < n; ++q) {
        if (a[q] > c) return q;
    }
    return n;
}
#endif

template <class T>
ScanFn<T> pickScan() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return scanAvx2<T>;
#endif
    return scanPlain<T>;
}

// The exchange procedure over keys of type T (rank + offset, so that the
// signed type holds them), moving the items along.
template <class T>
void exchangeSortAs(const std::vector<std::int32_t>& ranks, std::vector<plyrInfo*>& items, int distinct,
                    std::int32_t offset) {
    const size_t n = ranks.size();
    std::vector<T> key(n);
    for (size_t i = 0; i < n; ++i) key[i] = static_cast<T>(ranks[i] + offset);
    // the number of entries of each rank from position i on
    std::vector<std::int32_t> left(static_cast<size_t>(distinct), 0);
    for (const std::int32_t r : ranks) ++left[static_cast<size_t>(r)];
    std::int32_t top = distinct - 1;  // the greatest rank from position i on
    const ScanFn<T> scan = pickScan<T>();
    for (size_t i = 0; i + 1 < n; ++i) {
        while (left[static_cast<size_t>(top)] == 0) --top;
        const T best = static_cast<T>(top + offset);
        size_t from = i + 1;
        while (key[i] < best) {
            // the next entry before it is often close by
            size_t q = from;
            const size_t near = std::min(from + 16, n);
            while (q < near && key[q] <= key[i]) ++q;
            if (q == near) q = scan(key.data(), near, n, key[i]);
            if (q >= n) break;  // cannot happen: an entry of the greatest rank lies ahead
            std::swap(key[i], key[q]);
            std::swap(items[i], items[q]);
            from = q + 1;
        }
        --left[static_cast<size_t>(key[i] - offset)];
    }
}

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
    std::vector<std::int32_t> ranks;
    const int distinct = denseRanks(keys, less, ranks);
    std::vector<plyrInfo*> items(players.begin(), players.begin() + static_cast<std::ptrdiff_t>(n));
    detail::exchangeSortRanks(ranks, items, distinct, 0);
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
// name belongs before, so it gets the greater rank.
void byName(PlayerList& players, int count) {
    sortByKey(
        players, count, [](const plyrInfo& p) -> const std::string& { return p.name; },
        [](const std::string& a, const std::string& b) { return a.compare(b) > 0; });
}

}  // namespace

namespace detail {

// The exchange procedure on dense ranks 0..distinct-1 (a greater rank belongs
// before), moving `items` along. `width` forces the key size in bytes (1, 2 or
// 4; 0 picks the narrowest that holds the ranks).
void exchangeSortRanks(const std::vector<std::int32_t>& ranks, std::vector<plyrInfo*>& items, int distinct, int width) {
    if (ranks.size() < 2 || distinct < 1) return;
    if (width == 0) width = distinct <= 256 ? 1 : distinct <= 65536 ? 2 : 4;
    if (width == 1 && distinct <= 256) {
        exchangeSortAs<std::int8_t>(ranks, items, distinct, -128);
    } else if (width <= 2 && distinct <= 65536) {
        exchangeSortAs<std::int16_t>(ranks, items, distinct, -32768);
    } else {
        exchangeSortAs<std::int32_t>(ranks, items, distinct, 0);
    }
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
