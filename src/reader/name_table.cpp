// The name tables of the log reader.
#include "reader/name_table.h"

#include <algorithm>
#include <random>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "base/strings.h"

namespace zedo {

namespace {

using bytes::kShortText;
using bytes::load64;
using bytes::loadTail;
using bytes::sameWords;
using bytes::word;
using bytes::Words;
using bytes::wordsOf;

// Whether a and b (both n bytes) are equal, in upper case for `Upper`.
template <bool Upper>
bool sameText(const char* a, const char* b, size_t n) {
    if (n <= kShortText) return sameWords(wordsOf<Upper>(a, n), wordsOf<Upper>(b, n));
    size_t i = 0;
    // Callers compare the sizes first, as n bytes are read from both. A text of 35 bytes is
    // compared as four words of 8, then a tail of 3.
    for (; i + 8 <= n; i += 8) {
        if (word<Upper>(load64(a + i)) != word<Upper>(load64(b + i))) return false;
    }
    return i == n || word<Upper>(loadTail(a + i, n - i)) == word<Upper>(loadTail(b + i, n - i));
}

std::uint64_t shortHash(const Words& key, size_t n) {
    // The key is hashed at its full fixed size whatever n is, so the length goes in through the
    // seed.
    return XXH3_64bits_withSeed(key.data(), sizeof key, nameHashSeed() + n);
}

}  // namespace

std::uint64_t nameHashSeed() {
    // Initialising a function's static is thread-safe. The tables must share one seed, because
    // LogPlayerTable finds names by hashes that ChunkPlayers computed.
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

// ---- NameTable ----

template <bool Upper>
std::uint64_t NameTable<Upper>::hashOf(std::string_view text) {
    // Has to agree with the hash find computes, and to fold case as the comparison does; otherwise
    // two spellings of one name could start at different slots and get two entries.
    if (text.size() <= kShortText) return shortHash(wordsOf<Upper>(text.data(), text.size()), text.size());
    if (!Upper) return XXH3_64bits_withSeed(text.data(), text.size(), nameHashSeed());
    const std::string upper = upperCopy(text);
    return XXH3_64bits_withSeed(upper.data(), upper.size(), nameHashSeed());
}

template <bool Upper>
std::uint32_t NameTable<Upper>::find(std::string_view text, bool& added, std::uint64_t* hashOut) {
    const bool isShort = text.size() <= kShortText;
    const Words key = isShort ? wordsOf<Upper>(text.data(), text.size()) : Words{};
    const std::uint64_t hash = isShort ? shortHash(key, text.size()) : hashOf(text);
    if (hashOut) *hashOut = hash;
    const auto size = static_cast<std::uint32_t>(text.size());
    // An empty table has no slots to mask. Otherwise the size is a power of two, so the mask wraps
    // the probe round, and the loop ends because insert leaves at least half the slots empty.
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            ++probes_;
            const Slot& s = slots_[at];
            if (s.entry < 0) break;
            // The size must match before a long text is compared, as sameText reads text.size()
            // bytes of the kept one.
            if (s.hash != hash || s.size != size) continue;
            if (isShort ? sameWords(s.key, key)
                        : sameText<Upper>(longKeys_[static_cast<size_t>(s.key[0])].data(), text.data(), text.size())) {
                added = false;
                return static_cast<std::uint32_t>(s.entry);
            }
        }
    }
    Slot slot{hash, key, size, static_cast<std::int32_t>(count_)};
    if (!isShort) {
        slot.key[0] = longKeys_.size();
        longKeys_.emplace_back(text);
    }
    insert(slot);
    added = true;
    return static_cast<std::uint32_t>(slot.entry);
}

template <bool Upper>
void NameTable<Upper>::insert(const Slot& slot) {
    // Grows before the table would be more than half full: the first text makes 64 slots, the 33rd
    // (33 * 2 = 66) makes 128. The stored hashes let old slots be placed again without their
    // texts.
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(slots_.size() < 32 ? 64 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.entry >= 0) place(s);
        }
    }
    place(slot);
    ++count_;
}

template <bool Upper>
void NameTable<Upper>::place(const Slot& slot) {
    const size_t mask = slots_.size() - 1;
    size_t at = slot.hash & mask;
    while (slots_[at].entry >= 0) at = (at + 1) & mask;
    slots_[at] = slot;
}

// The member templates are defined in this source file, so the instances that others link to are
// made here.
template class NameTable<true>;
template class NameTable<false>;

// ---- NameKinds ----

int NameKinds::classify(std::string_view name) {
    // Held through the matching too, so another thread that meets the same name waits and cannot
    // find an entry whose kind is not yet in kinds_.
    std::lock_guard<std::mutex> lock(mutex_);
    bool added = false;
    const std::uint32_t e = table_.find(name, added);
    if (added) kinds_.push_back(rules_.classify(name));
    return kinds_[e];
}

// ---- ChunkPlayers ----

ChunkPlayers::ChunkPlayers(NameKinds* kinds) : classes_(kinds) {
    if (classes_) groupPlayers_.assign(static_cast<size_t>(classes_->rules().groupCount()), -1);
}

void ChunkPlayers::startChunk() {
    // Tested only between chunks, so numbers hold throughout a chunk, which may itself pass the
    // limit: 12,288 names are kept, 12,289 start over. The chunk before must have been taken, as
    // players_ is not emptied here.
    if (table_.size() <= kMaxNames) return;
    // Too many names met: the numbering starts over, and the memory with it.
    table_ = NameTable<true>();
    std::vector<int>().swap(kinds_);
    std::vector<int>().swap(numbers_);
    std::fill(groupPlayers_.begin(), groupPlayers_.end(), -1);
    // These hold entries of the old table and would give wrong players if left.
    recent_.fill(Recent{});
    count_ = 0;
    restart_ = true;
}

ChunkPlayers::Players ChunkPlayers::take() {
    Players out = std::move(players_);
    out.restart = restart_;
    // With 10 players numbered, 3 of them new, first is 7: the new ones are 7, 8 and 9.
    out.first = count_ - static_cast<int>(out.names.size());
    players_ = Players{};
    restart_ = false;
    return out;
}

int ChunkPlayers::entry(std::string_view name) {
    // The players of one map mostly come back within a few lines: a small
    // table of names as written goes first.
    const bool isShort = name.size() <= kShortText;
    Recent* r = nullptr;
    Words key{};
    if (isShort) {
        key = wordsOf<false>(name.data(), name.size());
        // The shift leaves the top 8 bits of a 64-bit hash, 0 to 255, which is the range of
        // recent_; a change of kRecent has to change the shift too.
        r = &recent_[static_cast<size_t>(bytes::recentHash(key, name.size()) >> 56)];
        if (r->size == name.size() && sameWords(r->key, key)) return r->entry;
    }
    bool added = false;
    std::uint64_t hash = 0;
    const int e = static_cast<int>(table_.find(name, added, &hash));
    if (added) {
        // With rules a name gets only its kind here, and its number when player is first called.
        // Without them the entry is the player number, so count_ must grow with each new name.
        if (classes_) {
            kinds_.push_back(classes_->classify(name));
            numbers_.push_back(-1);
        } else {
            // the merge looks the name up in the log's names by this hash
            players_.names.emplace_back(name);
            players_.groups.push_back(NameRules::kOwn);
            players_.hashes.push_back(hash);
            ++count_;
        }
    }
    if (r) *r = {key, name.size(), e};
    return e;
}

int ChunkPlayers::player(int entry, std::string_view name) {
    if (!classes_) return entry;
    int& number = numbers_[static_cast<size_t>(entry)];
    if (number >= 0) return number;
    const int kind = kinds_[static_cast<size_t>(entry)];
    // The names of a group share the number given to the first one met. The merge needs just the
    // group number, so name and hash stay blank.
    if (kind >= 0) {
        int& group = groupPlayers_[static_cast<size_t>(kind)];
        if (group < 0) {
            group = count_++;
            players_.names.emplace_back();
            players_.groups.push_back(kind);
            players_.hashes.push_back(0);
        }
        number = group;
    } else {
        // Nothing above tests for an ignored name, so ignored must be asked before this call.
        number = count_++;
        players_.names.emplace_back(name);
        players_.groups.push_back(NameRules::kOwn);
        players_.hashes.push_back(NameTable<true>::hashOf(name));
    }
    return number;
}

// ---- ChunkMaps ----

int ChunkMaps::number(std::string_view name) {
    // Consecutive lines are mostly on one map.
    if (last_ >= 0) {
        // last_ indexes names_, so number must not be called after take has moved the names out.
        const std::string& last = names_[static_cast<size_t>(last_)];
        if (last.size() == name.size() && sameText<false>(last.data(), name.data(), name.size())) return last_;
    }
    bool added = false;
    last_ = static_cast<int>(table_.find(name, added));
    if (added) names_.emplace_back(name);
    return last_;
}

// ---- LogPlayerTable ----

int LogPlayerTable::find(std::string_view text, std::uint64_t hash) const {
    if (slots_.empty()) return -1;
    const auto size = static_cast<std::uint32_t>(text.size());
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& s = slots_[at];
        if (s.number < 0) return -1;
        if (s.hash != hash || s.size != size) continue;
        if (sameText<true>(names_[static_cast<size_t>(s.number)].data(), text.data(), text.size())) return s.number;
    }
}

void LogPlayerTable::add(std::uint64_t hash, int number) {
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(slots_.size() < 32 ? 64 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.number >= 0) place(s);
        }
    }
    // The name must already stand in names_, since its size is read here.
    place({hash, number, static_cast<std::uint32_t>(names_[static_cast<size_t>(number)].size())});
    ++count_;
}

void LogPlayerTable::place(const Slot& slot) {
    const size_t mask = slots_.size() - 1;
    size_t at = slot.hash & mask;
    while (slots_[at].number >= 0) at = (at + 1) & mask;
    slots_[at] = slot;
}

// ---- LogNames ----

void LogNames::mergePlayers(const ChunkPlayers::Players& players, std::vector<int>& numbers) {
    if (players.restart) numbers.clear();
    const auto first = static_cast<size_t>(players.first);
    // With first 2, new names Ann and Bea, and a log of 8 names where ANN is number 5, numbers[2]
    // becomes 5, and Bea is appended as 8 in numbers[3].
    numbers.resize(first + players.names.size());
    for (size_t k = 0; k < players.names.size(); ++k) {
        const int group = players.groups[k];
        if (group >= 0) {
            if (groupNumbers_.size() <= static_cast<size_t>(group))
                groupNumbers_.resize(static_cast<size_t>(group) + 1, -1);
            int& number = groupNumbers_[static_cast<size_t>(group)];
            if (number < 0) {
                number = static_cast<int>(plNames_.size());
                // The group's name is not added to players_, so an equal name that is in no group
                // gets a number of its own.
                plNames_.push_back(rules_ ? rules_->groupName(group) : std::string());
            }
            numbers[first + k] = number;
            continue;
        }
        const std::string& name = players.names[k];
        const std::uint64_t hash =
            players.hashes.size() == players.names.size() ? players.hashes[k] : NameTable<true>::hashOf(name);
        int number = players_.find(name, hash);
        if (number < 0) {
            number = static_cast<int>(plNames_.size());
            plNames_.push_back(name);
            players_.add(hash, number);
        }
        numbers[first + k] = number;
    }
}

void LogNames::mergeMaps(const std::vector<std::string>& maps, std::vector<int>& numbers) {
    numbers.resize(maps.size());
    for (size_t k = 0; k < maps.size(); ++k) {
        bool added = false;
        const std::uint32_t e = maps_.find(maps[k], added);
        // Appending just when the table adds keeps the entry equal to the index in mapNames_.
        if (added) mapNames_.push_back(maps[k]);
        numbers[k] = static_cast<int>(e);
    }
}

}  // namespace zedo
