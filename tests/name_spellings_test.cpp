// The spellings of the players' names as the chunks of one thread note them:
// each player's first record in a chunk, and only the records whose name's
// bytes differ from the player's spelling on its record before; and the
// spellings of the log merged from the chunks of several threads.
#include "reader/name_spellings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using zedo::ChunkSpellings;
using zedo::SpellingNote;

using Note = std::tuple<std::uint32_t, int, std::string>;

std::vector<Note> notes(const std::vector<SpellingNote>& list) {
    std::vector<Note> out;
    for (const SpellingNote& n : list) out.emplace_back(n.record, n.player, n.name);
    return out;
}

TEST(ChunkSpellings, NotesFirstRecordsAndChangesOfBytesOnly) {
    // 40 bytes that differ from each other only past their 32nd byte
    const std::string longA = "Garfen_3054_with_a_long_tail_of_bytes_aa";
    const std::string longB = "Garfen_3054_with_a_long_tail_of_bytes_aB";
    ChunkSpellings s;
    s.note(0, 0, "Zorki");
    s.note(0, 2, "Dotan_2576");
    s.note(1, 0, "Zorki");  // the same bytes: no note
    s.note(2, 0, "ZORKI");
    s.note(3, 0, "ZORKI");
    s.note(4, 0, "Zorki");  // back to a spelling met before
    s.note(5, 1, longA);
    s.note(6, 1, longA);
    s.note(7, 1, longB);
    s.note(8, 2, "Dotan_2576");
    ChunkSpellings::Result first = s.take();
    EXPECT_EQ(notes(first.firsts), (std::vector<Note>{{0, 0, "Zorki"}, {0, 2, "Dotan_2576"}, {5, 1, longA}}));
    EXPECT_EQ(notes(first.changes), (std::vector<Note>{{2, 0, "ZORKI"}, {4, 0, "Zorki"}, {7, 1, longB}}));

    // The next chunk of the thread: every player seen again is a first,
    // spelled as it is there, whatever the chunk before said.
    s.startChunk();
    s.note(0, 1, longB);
    s.note(1, 0, "zorki");
    s.note(2, 1, longA);
    ChunkSpellings::Result second = s.take();
    EXPECT_EQ(notes(second.firsts), (std::vector<Note>{{0, 1, longB}, {1, 0, "zorki"}}));
    EXPECT_EQ(notes(second.changes), (std::vector<Note>{{2, 1, longA}}));

    // Since the second chunk, a player spelled as the object noted it last
    // or the time before comes without its name.
    s.startChunk();
    s.note(0, 1, longA);
    s.note(1, 0, "Zorki");
    s.note(2, 1, longB);
    s.note(3, 1, longA);
    ChunkSpellings::Result third = s.take();
    using C = std::tuple<std::uint32_t, int, std::string, SpellingNote::Carried>;
    const auto carried = [](const std::vector<SpellingNote>& list) {
        std::vector<C> out;
        for (const SpellingNote& n : list) out.emplace_back(n.record, n.player, n.name, n.carried);
        return out;
    };
    EXPECT_EQ(carried(third.firsts),
              (std::vector<C>{{0, 1, "", SpellingNote::kLast}, {1, 0, "Zorki", SpellingNote::kName}}));
    EXPECT_EQ(carried(third.changes),
              (std::vector<C>{{2, 1, "", SpellingNote::kBefore}, {3, 1, "", SpellingNote::kBefore}}));
    EXPECT_EQ(third.source, first.source);
    EXPECT_EQ(third.chunk, 3u);
    EXPECT_NE(ChunkSpellings().take().source, first.source);
}

// A log of lines of one player each, spelled at random among a few
// spellings, cut into chunks of random sizes that three threads (objects kept
// from chunk to chunk, their numberings of the players starting over now and
// then) and one-chunk objects note in turn: the merge gives each player's
// changes of spelling exactly where the log has them, whether it compares
// them on its own thread or on one beside it.
TEST(LogSpellings, MergedChunksGiveTheChangesOfTheLog) {
    const std::vector<std::vector<std::string>> spellings = {
        {"Zorki", "ZORKI", "zorki"},
        {"Dotan_2576", "DOTAN_2576"},
        {"Garfen_3054_with_a_long_tail_of_bytes_aa", "GARFEN_3054_WITH_A_LONG_TAIL_OF_BYTES_AA"},
        {"Mira"},
        {"Quell", "qUELL", "QuEll"}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const bool sideThread = seed % 2 == 0;
        std::mt19937 rng(seed);
        const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        struct Line {
            int player;
            std::string name;
        };
        std::vector<Line> log;
        std::vector<size_t> now(spellings.size(), 0);
        for (int i = 0; i < 400; ++i) {
            const size_t p = pick(spellings.size());
            if (pick(4) == 0) now[p] = pick(spellings[p].size());  // runs of one spelling, changed now and then
            log.push_back({static_cast<int>(p), spellings[p][now[p]]});
        }
        // the log's changes, and each player's first spelling (its name)
        zedo::glblInfo g;
        g.plNames.assign(spellings.size(), "");
        std::vector<std::tuple<int, int, std::string>> expected;
        std::vector<std::string> last(spellings.size());
        std::vector<bool> seen(spellings.size(), false);
        for (size_t i = 0; i < log.size(); ++i) {
            const auto p = static_cast<size_t>(log[i].player);
            if (!seen[p]) {
                seen[p] = true;
                g.plNames[p] = log[i].name;
            } else if (last[p] != log[i].name) {
                expected.emplace_back(static_cast<int>(i), log[i].player, log[i].name);
            }
            last[p] = log[i].name;
        }

        zedo::LogSpellings merged(g, sideThread);
        // Each thread numbers the players it meets in order, and starts over
        // now and then (in the same vector); the one-chunk objects share a
        // numbering of their own, as the archive's chunks do.
        struct Numbering {
            std::vector<int> numbers;  // the thread's player -> the log's
            std::vector<int> of;       // the log's player -> the thread's, -1
        };
        std::vector<std::unique_ptr<ChunkSpellings>> threads;
        for (int t = 0; t < 3; ++t) threads.push_back(std::make_unique<ChunkSpellings>());
        std::vector<Numbering> numberings(threads.size() + 1);
        std::vector<bool> begun(threads.size(), false);
        size_t carried = 0;
        for (size_t at = 0; at < log.size();) {
            const size_t size = std::min(log.size() - at, 1 + pick(30));
            const size_t t = pick(threads.size() + 1);  // the last: an object for this chunk alone
            ChunkSpellings alone;
            ChunkSpellings& s = t < threads.size() ? *threads[t] : alone;
            if (t < threads.size() && begun[t]) s.startChunk();
            if (t < threads.size()) begun[t] = true;
            Numbering& numbering = numberings[t];
            zedo::ChunkPlayers::Players players;
            players.restart = numbering.of.empty() || pick(6) == 0;
            if (players.restart) {
                numbering.numbers.clear();
                numbering.of.assign(spellings.size(), -1);
            }
            players.first = static_cast<int>(numbering.numbers.size());
            for (size_t r = 0; r < size; ++r) {
                const auto p = static_cast<size_t>(log[at + r].player);
                if (numbering.of[p] < 0) {
                    numbering.of[p] = static_cast<int>(numbering.numbers.size());
                    numbering.numbers.push_back(static_cast<int>(p));
                    players.names.push_back(log[at + r].name);
                }
                s.note(r, numbering.of[p], log[at + r].name);
            }
            ChunkSpellings::Result result = s.take();
            for (const auto* list : {&result.firsts, &result.changes})
                for (const SpellingNote& n : *list) carried += n.carried != SpellingNote::kName ? 1 : 0;
            merged.merge(result, static_cast<int>(at), players, numbering.numbers);
            at += size;
        }
        merged.finish();
        std::vector<std::tuple<int, int, std::string>> got;
        for (const zedo::SpellingChange& c : g.spellingChanges)
            got.emplace_back(c.line, c.player, g.spellingTexts[static_cast<size_t>(c.spelling)]);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << "seed " << seed;
        EXPECT_GT(carried, 0u) << "seed " << seed;
        std::vector<std::string> texts = g.spellingTexts;
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << "each spelling kept once";
    }
}

}  // namespace
