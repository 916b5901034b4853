// Numbering of player and map names in order of first appearance: the
// players of each splitting thread and the maps of each chunk, and the tables
// of the whole log into which they are merged in chunk order.
//
// Player names are compared in upper case (a-z only) and keep their spelling
// at first appearance; map names are compared exactly. The hash takes every
// byte of a name, with a seed chosen at start, so names chosen to collide
// cannot slow the tables down.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/identity.h"

namespace zedo {

// The seed of the name hash, chosen once per process.
std::uint64_t nameHashSeed();

// Texts numbered 0, 1, ... in order of first appearance, in an open-addressing
// table that keeps texts of up to 32 bytes in its slots; `Upper` compares
// them in upper case.
template <bool Upper>
class NameTable {
public:
    // The entry of `text`; a new text gets the next entry and sets `added`.
    // `hash` (may be null) gets hashOf(text).
    std::uint32_t find(std::string_view text, bool& added, std::uint64_t* hash = nullptr);
    size_t size() const { return count_; }
    // Slots looked at so far (a collision costs one more).
    std::uint64_t probes() const { return probes_; }
    // The hash of a text as the table computes it.
    static std::uint64_t hashOf(std::string_view text);

private:
    struct Slot {
        std::uint64_t hash = 0;
        bytes::Words key{};  // a text longer than 32 bytes: key[0] indexes longKeys_
        std::uint32_t size = 0;
        std::int32_t entry = -1;
    };
    void insert(const Slot& slot);
    void place(const Slot& slot);

    std::vector<Slot> slots_;
    std::vector<std::string> longKeys_;
    size_t count_ = 0;
    std::uint64_t probes_ = 0;
};

// What each distinct player name is under the name rules (NameRules::classify),
// matched against the patterns once per name for the whole log, however many
// chunks and threads meet it. Safe to use from several threads at once.
class NameKinds {
public:
    // `rules` must not be empty and must outlive this.
    explicit NameKinds(const NameRules& rules) : rules_(rules) {}
    const NameRules& rules() const { return rules_; }
    // kIgnored, kOwn or the alias group of the name as it stands in the log.
    int classify(std::string_view name);

private:
    const NameRules& rules_;
    std::mutex mutex_;
    NameTable<true> table_;  // names equal in upper case match alike
    std::vector<int> kinds_;
};

// The players of the chunks one thread splits. Each player gets a number
// that stays the same from chunk to chunk (until the names met are too many:
// then the numbering starts over), so that the merge has to look up only the
// players new to the thread. Without name rules every distinct name is a
// player, numbered in order of first appearance. With them, each distinct
// name is classified once: an ignored name makes its frag lines be left out,
// and the names of one alias group are one player.
class ChunkPlayers {
public:
    // `kinds` may be null: no rules.
    explicit ChunkPlayers(NameKinds* kinds);

    // Begins the next chunk.
    void startChunk();
    // Distinct names met since the numbering last started over (0 just after
    // it did).
    size_t nameCount() const { return table_.size(); }
    // The entry of a name (one per distinct name).
    int entry(std::string_view name);
    bool ignored(int entry) const { return classes_ && kinds_[static_cast<size_t>(entry)] == NameRules::kIgnored; }
    // The player number of the entry's name; a player new to the thread is
    // numbered at its first call, with its spelling in `name`.
    int player(int entry, std::string_view name);

    // The players new to the thread in the chunk, in order of first
    // appearance: numbers `first`, `first + 1`, ...; the spelling at first
    // appearance, or, for an alias group, the group number (and an empty
    // name). `restart`: the numbering started over with this chunk.
    struct Players {
        int first = 0;
        bool restart = false;
        std::vector<std::string> names;
        std::vector<int> groups;            // NameRules::kOwn, or the alias group
        std::vector<std::uint64_t> hashes;  // NameTable<true>::hashOf of each name (0 for a group)
    };
    Players take();

private:
    struct Recent {
        bytes::Words key{};
        size_t size = SIZE_MAX;  // (no name)
        int entry = -1;
    };
    static constexpr size_t kRecent = 256;
    // names kept from chunk to chunk at most (each costs some 100 bytes):
    // three quarters of what 32,768 slots hold, so that the names a chunk
    // brings seldom make the table double (to 3 MiB a thread) before it
    // starts over at the next chunk
    static constexpr size_t kMaxNames = size_t{3} << 12;

    NameKinds* classes_;
    NameTable<true> table_;
    std::vector<int> kinds_;    // with rules: per entry, kIgnored, kOwn or the group
    std::vector<int> numbers_;  // with rules: per entry, the player or -1
    std::vector<int> groupPlayers_;
    int count_ = 0;  // players numbered
    bool restart_ = true;
    Players players_;
    std::array<Recent, kRecent> recent_{};
};

// The maps of a chunk, numbered in order of first appearance.
class ChunkMaps {
public:
    int number(std::string_view name);
    std::vector<std::string> take() { return std::move(names_); }

private:
    NameTable<false> table_;
    std::vector<std::string> names_;
    int last_ = -1;
};

// The log's player names in upper case, each found by its number in the
// log's names: slots of 16 bytes that hold no text, so that the names of a
// log of many players are held once, in the log's names.
class LogPlayerTable {
public:
    // `names` holds the text of every number added; it must outlive this.
    explicit LogPlayerTable(const std::vector<std::string>& names) : names_(names) {}
    // The number of the name equal to `text` in upper case, or -1; `hash` is
    // NameTable<true>::hashOf(text).
    int find(std::string_view text, std::uint64_t hash) const;
    // Adds `number`, whose name (names[number]) has that hash and is not in
    // the table yet.
    void add(std::uint64_t hash, int number);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::int32_t number = -1;
        std::uint32_t size = 0;
    };
    void place(const Slot& slot);

    const std::vector<std::string>& names_;
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The names of the whole log: the players and maps of each chunk, merged in
// chunk order, get their numbers in `plNames` and `mapNames`.
class LogNames {
public:
    LogNames(const NameRules* rules, std::vector<std::string>& plNames, std::vector<std::string>& mapNames)
        : rules_(rules), plNames_(plNames), mapNames_(mapNames), players_(plNames) {}

    // Adds the players new to a thread: numbers[players.first + k] = the
    // log's number of its player players.first + k (new ones appended to the
    // log's names); a restart empties `numbers` first.
    void mergePlayers(const ChunkPlayers::Players& players, std::vector<int>& numbers);
    // numbers[k] = the log's number of the chunk's map k.
    void mergeMaps(const std::vector<std::string>& maps, std::vector<int>& numbers);

private:
    const NameRules* rules_;
    std::vector<std::string>& plNames_;
    std::vector<std::string>& mapNames_;
    LogPlayerTable players_;         // the names of plNames_ that are no alias group's
    std::vector<int> groupNumbers_;  // per alias group, -1 until seen
    NameTable<false> maps_;
};

}  // namespace zedo
