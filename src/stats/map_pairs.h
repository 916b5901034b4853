// The per-map counts of the player tallies: a player's frags, deaths and
// suicides on one map in one part of the frag lines, the table of those
// (player, map) pairs that a part fills, and the counts of a run of lines on
// one map that go into it when the map changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zedo::stats {

// A player's frags, deaths and suicides on a map, in one part of the lines.
struct MapPair {
    int32_t player = 0;
    int32_t map = 0;
    int32_t frags = 0;
    int32_t deaths = 0;
    int32_t suis = 0;
};

// The (player, map) pairs of a part, found by an open-addressing hash.
class PairTable {
public:
    MapPair& at(int player, int map) {
        if ((pairs_.size() + 1) * 2 > slots_.size()) grow();
        size_t h = slotOf(player, map);
        while (const uint32_t s = slots_[h]) {
            MapPair& e = pairs_[s - 1];
            if (e.player == player && e.map == map) return e;
            h = (h + 1) & mask_;
        }
        pairs_.push_back({player, map, 0, 0, 0});
        slots_[h] = static_cast<uint32_t>(pairs_.size());
        return pairs_.back();
    }

    // The pairs by player and map; the table is emptied.
    std::vector<MapPair> sorted() {
        std::vector<uint32_t>().swap(slots_);
        std::sort(pairs_.begin(), pairs_.end(), [](const MapPair& a, const MapPair& b) {
            return a.player != b.player ? a.player < b.player : a.map < b.map;
        });
        return std::move(pairs_);
    }

private:
    size_t slotOf(int player, int map) const {
        uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(player)) << 32 | static_cast<uint32_t>(map);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        x ^= x >> 33;
        return static_cast<size_t>(x) & mask_;
    }

    void grow() {
        const size_t size = std::max<size_t>(1024, slots_.size() * 2);
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (size_t i = 0; i < pairs_.size(); ++i) {
            size_t h = slotOf(pairs_[i].player, pairs_[i].map);
            while (slots_[h]) h = (h + 1) & mask_;
            slots_[h] = static_cast<uint32_t>(i + 1);
        }
    }

    std::vector<MapPair> pairs_;
    std::vector<uint32_t> slots_;  // pair number + 1; 0: free
    size_t mask_ = 0;
};

// The per-map counts of a run of lines on one map, side by side for the
// players of that run; added to the pairs when the map changes. A player is
// known by a slot of its own among the `size` players counted.
class RunCounts {
public:
    explicit RunCounts(int size) : seen_(static_cast<size_t>(size)) {}

    MapPair& of(int player, int slot) {
        Seen& s = seen_[static_cast<size_t>(slot)];
        if (s.run != run_) {
            s.run = run_;
            s.slot = static_cast<int>(local_.size());
            local_.push_back({player, 0, 0, 0, 0});
        }
        return local_[static_cast<size_t>(s.slot)];
    }

    const void* address(int slot) const { return &seen_[static_cast<size_t>(slot)]; }

    // Ends the run on `map` and starts the next one.
    void flush(int map, PairTable& pairs) {
        for (const MapPair& c : local_) {
            MapPair& e = pairs.at(c.player, map);
            e.frags += c.frags;
            e.deaths += c.deaths;
            e.suis += c.suis;
        }
        local_.clear();
        ++run_;
    }

private:
    struct Seen {
        int run = -1;
        int slot = 0;
    };
    int run_ = 0;
    std::vector<Seen> seen_;
    std::vector<MapPair> local_;
};

}  // namespace zedo::stats
