// The merge of the chunks: the records get the log's numbers of their names
// whether they are numbered at once (one thread) or after the read (several),
// across a thread whose numbering starts over, and whether they stay in the
// room planned for the log's regular files or go to blocks of their own.
#include "reader/log_merge.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/identity.h"
#include "test_util.h"

namespace {

using Record = std::array<int, 3>;  // victim, killer, map

// A chunk split by thread `worker`: its players new to the thread (numbered
// from `first` on), its maps, and its records in those numbers.
struct ChunkSpec {
    int worker;
    bool restart;
    int first;
    std::vector<std::string> players;
    std::vector<std::string> maps;
    std::vector<Record> records;
};

constexpr std::uint64_t kChunkBytes = 100;

zedo::ChunkResult resultOf(const ChunkSpec& c) {
    zedo::ChunkResult r;
    r.bytes = kChunkBytes;
    r.lines = c.records.size();
    r.worker = c.worker;
    r.players.first = c.first;
    r.players.restart = c.restart;
    r.players.names = c.players;
    r.players.groups.assign(c.players.size(), zedo::NameRules::kOwn);
    r.maps = c.maps;
    r.records = zedo::RecordArray(c.records.size());
    for (const Record& rec : c.records) {
        zedo::fragLine& fl = r.records.push();
        fl.date = 19981005;
        fl.victim = rec[0];
        fl.killer = rec[1];
        fl.map = rec[2];
    }
    return r;
}

TEST(LogMerge, RecordsGetTheLogsNumbersOfTheirNames) {
    // two threads meet the same names in other orders; thread 0 starts over
    const std::vector<ChunkSpec> chunks = {
        {0, false, 0, {"Alice", "Bob"}, {"DM-A"}, {{0, 1, 0}, {1, 0, 0}}},
        {1, false, 0, {"Bob", "Carol"}, {"DM-B", "DM-A"}, {{0, 1, 0}, {1, 0, 1}}},
        {0, false, 2, {}, {"DM-A"}, {{1, 0, 0}}},
        {1, false, 2, {}, {}, {}},
        {0, true, 0, {"Carol", "Bob"}, {"DM-B"}, {{0, 1, 0}, {0, 0, 0}}},
        {1, false, 2, {"Alice"}, {"DM-A", "DM-B"}, {{2, 0, 1}}},
    };
    const std::vector<Record> expected = {{0, 1, 0}, {1, 0, 0}, {1, 2, 1}, {2, 1, 0},
                                          {1, 0, 0}, {2, 1, 1}, {2, 2, 1}, {0, 1, 1}};
    for (const bool roomPlanned : {false, true}) {
        for (const int threads : {1, 4}) {
            const std::string what = std::to_string(threads) + " threads" + (roomPlanned ? ", room planned" : "");
            zedo::test::TempDir dir;
            // the log's regular files: room for all records at once, or none
            // (a pipe), so that they go to blocks of their own
            std::vector<std::string> files = {"game.log"};
            zedo::test::writeFile("game.log", roomPlanned ? std::string(chunks.size() * kChunkBytes, 'x') : "");
            zedo::glblInfo g;
            zedo::LogMerge merge(g, nullptr, files, 1 << 20, threads);
            for (const ChunkSpec& c : chunks) {
                zedo::ChunkResult r = resultOf(c);
                ASSERT_TRUE(merge.add(r)) << what;
                EXPECT_EQ(r.records.size(), 0u) << what;
            }
            merge.finish();
            EXPECT_EQ(g.plNames, (std::vector<std::string>{"Alice", "Bob", "Carol"})) << what;
            EXPECT_EQ(g.mapNames, (std::vector<std::string>{"DM-A", "DM-B"})) << what;
            EXPECT_EQ(merge.frags(), expected.size()) << what;
            std::vector<Record> got;
            for (const zedo::fragLine& fl : g.fragLines) got.push_back({fl.victim, fl.killer, fl.map});
            EXPECT_EQ(got, expected) << what;
        }
    }
}

}  // namespace
