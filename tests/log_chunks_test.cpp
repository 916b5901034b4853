// The chunks of a log that is one regular file, found side by side: the same
// chunks as the ordered read cuts, and a file that shrinks while it is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "input/log_source.h"
#include "input/positional_log.h"
#include "reader/log_chunks.h"
#include "test_util.h"

namespace {

using zedo::Chunk;
using zedo::ChunkReader;
using zedo::LogSource;
using zedo::PositionalChunks;
using zedo::PositionalLog;
using zedo::test::TempDir;
using zedo::test::writeFile;

using Chunks = std::vector<std::pair<std::uint64_t, std::string>>;  // offset, bytes

Chunks orderedChunks(const std::string& file, size_t chunkBytes) {
    LogSource source({file}, 1);
    ChunkReader reader(source, chunkBytes);
    Chunks out;
    Chunk chunk;
    while (reader.next(chunk)) out.emplace_back(chunk.offset, std::string(chunk.data(), chunk.size()));
    return out;
}

Chunks positionalChunks(const std::string& file, size_t chunkBytes) {
    std::unique_ptr<PositionalLog> log = PositionalLog::open(file);
    EXPECT_TRUE(log);
    if (!log) return {};
    PositionalChunks chunks(*log, chunkBytes);
    Chunks out;
    Chunk chunk;
    PositionalChunks::Range range;
    while (chunks.next(range)) {
        EXPECT_TRUE(chunks.read(range, chunk));
        EXPECT_FALSE(range.last);
        EXPECT_EQ(chunk.fileStarts.size(), range.offset == 0 ? 1u : 0u);
        out.emplace_back(chunk.offset, std::string(chunk.data(), chunk.size()));
    }
    return out;
}

TEST(PositionalChunks, CutWhereTheOrderedReadCuts) {
    const std::string line = "ScriptLog: F/19981005120000/DM-Deck16/Alice/Bob/Shot/a/b/0/0/0/0/None/None/\n";
    std::string lines;
    while (lines.size() < 20000) lines += line;
    const std::vector<std::pair<const char*, std::string>> logs = {
        {"empty", ""},
        {"one short line, no line end", "abc"},
        {"lines", lines},
        {"lines, the last without its end", lines + "tail"},
        // longer than a chunk and than the bytes read backwards at a time
        {"one line of 9000 bytes", std::string(9000, 'x') + "\n" + line},
        {"a line end as the chunk's last byte", std::string(511, 'y') + "\n" + std::string(1023, 'z') + "\n"},
        {"line ends only far back", std::string(1, '\n') + std::string(6000, 'w') + "\n" + std::string(7000, 'v')},
    };
    TempDir dir;
    for (const auto& [what, bytes] : logs) {
        writeFile("game.log", bytes);
        for (const size_t chunk : {size_t{512}, size_t{1000}, size_t{4096}, size_t{5000}, size_t{1} << 20}) {
            const Chunks ordered = orderedChunks("game.log", chunk);
            EXPECT_EQ(positionalChunks("game.log", chunk), ordered) << what << ", chunk " << chunk;
        }
    }
}

TEST(PositionalChunks, NotForCompressedData) {
    TempDir dir;
    writeFile("game.log.gz", std::string("\x1f\x8b\x08\x00", 4) + std::string(100, 'a'));
    EXPECT_FALSE(PositionalLog::open("game.log.gz"));
    writeFile("plain.log", "x\n");
    EXPECT_TRUE(PositionalLog::open("plain.log"));
    EXPECT_FALSE(PositionalLog::open("missing.log"));
}

TEST(PositionalChunks, AFileThatShrinksEndsTheLogWhereItEndsNow) {
    TempDir dir;
    const std::string bytes =
        std::string(999, 'a') + "\n" + std::string(999, 'b') + "\n" + std::string(999, 'c') + "\n";
    writeFile("game.log", bytes);
    std::unique_ptr<PositionalLog> log = PositionalLog::open("game.log");
    ASSERT_TRUE(log);
    PositionalChunks chunks(*log, 1000);
    Chunk chunk;
    PositionalChunks::Range first;
    PositionalChunks::Range second;
    ASSERT_TRUE(chunks.next(first));
    ASSERT_TRUE(chunks.next(second));
    EXPECT_EQ(second.offset, 1000u);
    EXPECT_EQ(second.size, 1000u);
    // the file loses its last 1500 bytes: the second chunk's place is found,
    // its bytes are half gone
    ASSERT_EQ(::truncate("game.log", 1500), 0);
    EXPECT_TRUE(chunks.read(first, chunk));
    EXPECT_FALSE(chunks.read(second, chunk));
    EXPECT_EQ(std::string(chunk.data(), chunk.size()), std::string(500, 'b'));
    // the place after it lies past the new end: no bytes there
    PositionalChunks::Range third;
    if (chunks.next(third)) {
        EXPECT_FALSE(chunks.read(third, chunk));
        EXPECT_EQ(chunk.size(), 0u);
    }

    // and it is told once the log is read
    testing::internal::CaptureStderr();
    log->checkEnd();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zedostats: game.log: shrank while it was read (1500 bytes read, 1500 left)\n");

    // shrunk before the next place is found: the log ends at the new end
    writeFile("game.log", bytes);
    std::unique_ptr<PositionalLog> again = PositionalLog::open("game.log");
    ASSERT_TRUE(again);
    PositionalChunks cut(*again, 1000);
    ASSERT_EQ(::truncate("game.log", 700), 0);
    PositionalChunks::Range only;
    ASSERT_TRUE(cut.next(only));
    EXPECT_TRUE(only.last);
    EXPECT_EQ(only.size, 700u);
    EXPECT_FALSE(cut.next(only));
}

}  // namespace

namespace {

// A file read whole and left alone says nothing; one that another file
// replaced at its name is told.
TEST(PositionalChunks, AFileReplacedWhileItIsReadIsTold) {
    TempDir dir;
    writeFile("game.log", std::string(999, 'a') + "\n");
    std::unique_ptr<PositionalLog> log = PositionalLog::open("game.log");
    ASSERT_TRUE(log);
    std::string buffer(1000, '\0');
    EXPECT_EQ(log->readAt(buffer.data(), buffer.size(), 0), 1000u);
    testing::internal::CaptureStderr();
    log->checkEnd();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    writeFile("new.log", "x\n");
    ASSERT_EQ(::rename("new.log", "game.log"), 0);
    testing::internal::CaptureStderr();
    log->checkEnd();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zedostats: game.log: replaced while it was read (1000 bytes read from the file that was there)\n");
}

}  // namespace
