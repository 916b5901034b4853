// The spellings of players' names along the log.
#include "reader/name_spellings.h"

#include <atomic>
#include <system_error>

#include "model/identity.h"

namespace zedo {

namespace {

// The numbers of the ChunkSpellings of the process, one each.
std::atomic<std::uint64_t> spellingSources{0};

}  // namespace

// The atomic increment gives each object its own number, even when several threads construct
// theirs at once. LogSpellings keys what it keeps by this number rather than by an address, which
// a later object could have again.
ChunkSpellings::ChunkSpellings() : source_(++spellingSources) {}

// note comes here when the player is new to the chunk or its bytes differ from its last spelling.
// The state left in noted_ must match what LogSpellings::compare rebuilds, since a carried note
// has no name of its own.
void ChunkSpellings::respelled(size_t record, int player, std::string_view name) {
    const auto p = static_cast<size_t>(player);
    if (p >= seen_.size()) {
        seen_.resize(p + 1, 0);
        noted_.resize(p + 1);
    }
    Noted& n = noted_[p];
    const bool first = seen_[p] != chunk_;
    const bool known = seen_[p] != 0;  // noted since the second chunk (or in this first one)
    seen_[p] = chunk_;
    std::vector<SpellingNote>& notes = first ? firsts_ : changes_;
    const auto at = static_cast<std::uint32_t>(record);
    if (chunks_ >= 2 && known) {
        if (first && n.last.is(name)) {
            notes.push_back(SpellingNote{at, player, std::string(), SpellingNote::kLast});
            return;
        }
        // In an object's second chunk, a player written Ann, ANN, Ann gives two notes with names;
        // the third finds Ann in before, swaps and goes out without text.
        if (n.before.is(name)) {
            std::swap(n.last, n.before);
            notes.push_back(SpellingNote{at, player, std::string(), SpellingNote::kBefore});
            return;
        }
    }
    if (known) {
        std::swap(n.last, n.before);
    } else {
        // last may still hold bytes from before the stamps were cleared. set replaces it, but
        // before must be emptied so that no stale spelling matches.
        n.before.size = Spelling::kNoSize;
    }
    n.last.set(name);
    notes.push_back(SpellingNote{at, player, std::string(name), SpellingNote::kName});
}

LogSpellings::~LogSpellings() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // going to sleep. The join below is needed because destroying a joinable std::thread ends
        // the program.
        stop_ = true;
    }
    ready_.notify_all();
    thread_.join();
}

const std::string& LogSpellings::textOf(int player, int spelling) const {
    return spelling < 0 ? firsts_[static_cast<size_t>(player)] : g_.spellingTexts[static_cast<size_t>(spelling)];
}

int LogSpellings::spelled(int player, std::string_view name, int line) {
    const auto p = static_cast<size_t>(player);
    if (p >= current_.size()) {
        current_.resize(p + 1, -2);
        firsts_.resize(p + 1);
    }
    int& now = current_[p];
    if (now == -2) {  // the player's first line: its name in plNames
        firsts_[p].assign(name);
        now = -1;
        return now;
    }
    if (textOf(player, now) == name) return now;
    bool added = false;
    const auto text = static_cast<int>(texts_.find(name, added));
    if (added) g_.spellingTexts.emplace_back(name);
    now = text;
    g_.spellingChanges.push_back({line, player, text});
    return now;
}

int LogSpellings::respelled(int player, int spelling, int line) {
    if (static_cast<size_t>(player) >= current_.size()) return spelling;  // (never: the player has a note before)
    const int now = current_[static_cast<size_t>(player)];
    if (spelling == now) return now;
    // (a player's spelling may have two numbers: its first one and a text)
    const std::string& text = textOf(player, spelling);
    // Copied because text refers into firsts_ or g.spellingTexts, which spelled may change while
    // it still reads the name.
    if (now == -2 || textOf(player, now) != text) return spelled(player, std::string(text), line);
    return now;
}

std::vector<LogSpellings::Noted>& LogSpellings::noted(std::uint64_t source, bool restart) {
    for (auto& [which, players] : noted_) {
        if (which != source) continue;
        if (restart) players.clear();
        return players;
    }
    noted_.emplace_back(source, std::vector<Noted>());
    return noted_.back().second;
}

void LogSpellings::merge(ChunkSpellings::Result& spellings, int base, const ChunkPlayers::Players& players,
                         const std::vector<int>& numbers) {
    Chunk chunk;
    chunk.base = base;
    chunk.numbering = &numbers;
    chunk.restart = players.restart;
    chunk.first = players.first;
    // Copied, not referred to: the caller's vector may grow or be cleared by a later merge while
    // this chunk waits in the queue. Its address serves only as a key.
    chunk.numbers.assign(numbers.begin() + players.first, numbers.end());
    for (size_t k = 0; k < players.groups.size(); ++k) {
        if (players.groups[k] != NameRules::kOwn)
            chunk.grouped.push_back(numbers[static_cast<size_t>(players.first) + k]);
    }
    chunk.notes = std::move(spellings);
    if (sideThread_ && !thread_.joinable()) {
        try {
            thread_ = std::thread([this] { compareAll(); });
        } catch (const std::system_error&) {
            sideThread_ = false;  // no thread to be had: the spellings are compared here
        }
    }
    if (!sideThread_) {
        compare(chunk);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(chunk));
    }
    ready_.notify_one();
}

void LogSpellings::compareAll() {
    try {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [&] { return stop_ || last_ || !queue_.empty(); });
                // stop_ leaves at once, but last_ ends the loop only when the queue is empty, so
                // finish gets the queued chunks compared.
                if (stop_ || queue_.empty()) return;
                chunk = std::move(queue_.front());
                queue_.pop_front();
            }
            compare(chunk);
        }
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for finish
        // to rethrow after the join.
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = std::current_exception();
    }
}

void LogSpellings::finish() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last_ = true;
        }
        ready_.notify_all();
        thread_.join();
        if (failed_) std::rethrow_exception(failed_);
    }
    std::vector<std::string>().swap(firsts_);
    std::vector<int>().swap(current_);
    noted_.clear();
    numberings_.clear();
}

std::vector<int>& LogSpellings::numbersOf(const Chunk& chunk) {
    std::vector<int>* numbers = nullptr;
    for (auto& [which, known] : numberings_) {
        if (which == chunk.numbering) numbers = &known;
    }
    if (!numbers) numbers = &numberings_.emplace_back(chunk.numbering, std::vector<int>()).second;
    if (chunk.restart) numbers->clear();
    // With first 3 and numbers 7 and 9, the thread's players 3 and 4 become the log's 7 and 9.
    // Chunks of one numbering must come in order, or the resize would cut off known numbers or
    // fill in zeros.
    numbers->resize(static_cast<size_t>(chunk.first));
    numbers->insert(numbers->end(), chunk.numbers.begin(), chunk.numbers.end());
    return *numbers;
}

void LogSpellings::compare(Chunk& chunk) {
    const std::vector<int>& numbers = numbersOf(chunk);
    for (const int player : chunk.grouped) {
        const auto p = static_cast<size_t>(player);
        if (p >= grouped_.size()) grouped_.resize(p + 1, 0);
        grouped_[p] = 1;
    }
    const ChunkSpellings::Result& notes = chunk.notes;
    // What the object noted, kept from its second chunk on, when its carried
    // notes begin.
    std::vector<Noted>* noted = notes.chunk >= 2 ? &this->noted(notes.source, notes.chunk == 2) : nullptr;
    const auto take = [&](const SpellingNote& note) {
        const auto k = static_cast<size_t>(note.player);
        const int player = numbers[k];
        if (static_cast<size_t>(player) < grouped_.size() && grouped_[static_cast<size_t>(player)] != 0) return;
        const int line = chunk.base + static_cast<int>(note.record);
        if (note.carried != SpellingNote::kName) {
            // (a carried note follows a note of the same object since its second chunk)
            if (!noted || k >= noted->size()) return;
            Noted& n = (*noted)[k];
            // The same swap as in ChunkSpellings::respelled, so that last and before stay in step
            // with the object's.
            if (note.carried == SpellingNote::kBefore) std::swap(n.last, n.before);
            // Chunks of other objects may have changed the player's spelling in between, so even a
            // kLast note is compared with the current one.
            if (n.last != kNone) n.last = respelled(player, n.last, line);
            return;
        }
        const int now = spelled(player, note.name, line);
        if (noted) {
            if (k >= noted->size()) noted->resize(k + 1, Noted{kNone, kNone});
            Noted& n = (*noted)[k];
            n.before = n.last;
            n.last = now;
        }
    };
    // Changes of different players may thus be added out of line order: one at a player's first
    // record 9 goes before another's change at record 5. Only each player's own order holds.
    for (const SpellingNote& first : notes.firsts) take(first);
    // later in the chunk than each player's first record
    for (const SpellingNote& note : notes.changes) take(note);
}

}  // namespace zedo
