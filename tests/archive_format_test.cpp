#include "archive/archive_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>

namespace zedo {
namespace {

ArchivedLine line(std::int32_t date, std::int32_t time, std::uint32_t map, std::uint32_t victim, std::uint32_t killer,
                  int dmg, int vw, int kw, bool va, bool ka) {
    ArchivedLine l;
    l.date = date;
    l.time = time;
    l.map = map;
    l.victim = victim;
    l.killer = killer;
    l.dmgType = static_cast<std::int8_t>(dmg);
    l.victimWeap = static_cast<std::int8_t>(vw);
    l.killerWeap = static_cast<std::int8_t>(kw);
    l.victimAlt = va;
    l.killerAlt = ka;
    return l;
}

// A segment with the edges of every field: names empty, of a whole piece,
// in Latin-1; stamps at the ends of their range; unrecognised and "None"
// weapons; suicides; names of an earlier segment.
ArchiveSegment edgeSegment() {
    ArchiveSegment s;
    s.firstName = 3;
    s.names = {"DM-Deck16", "", std::string(254, 'x'), "Bj\xf6rn", "bj\xf6rn"};
    s.lines = {
        line(20261231, 235959, 3, 4, 5, 10, 2, 3, true, false),
        line(INT32_MIN, INT32_MAX, 0, 6, 6, -1, -1, 10, false, true),
        line(INT32_MAX, INT32_MIN, 7, 1, 2, 12, 10, -1, true, true),
        line(0, 0, 3, 7, 0, 0, 0, 0, false, false),
    };
    s.otherPieces = 12;
    return s;
}

TEST(ArchiveFormat, ASegmentRoundTripsInBlocks) {
    const ArchiveSegment s = edgeSegment();
    for (const size_t perBlock : {size_t{1}, size_t{3}, size_t{65536}}) {
        const std::string file = encodeSegment(s, perBlock);
        ArchiveSegment back;
        const ArchiveRead r = decodeSegment(file, back);
        ASSERT_TRUE(r.ok()) << archiveFaultText(r.fault) << " " << r.detail;
        EXPECT_EQ(r.version, kArchiveVersion);
        EXPECT_EQ(back, s) << perBlock;
        // Read a block at a time, the same lines in the same order.
        size_t blocks = 0;
        std::vector<ArchivedLine> lines;
        std::uint64_t after = 0;
        readSegment(
            file, [](std::uint32_t, const std::vector<std::string>&) {},
            [&](const std::vector<ArchivedLine>& b) {
                ++blocks;
                lines.insert(lines.end(), b.begin(), b.end());
            },
            after);
        EXPECT_EQ(blocks, (s.lines.size() + perBlock - 1) / perBlock);
        EXPECT_EQ(lines, s.lines);
        EXPECT_EQ(after, 12u);
    }
    ArchiveSegment empty;
    empty.firstName = 9;
    ArchiveSegment back;
    ASSERT_TRUE(decodeSegment(encodeSegment(empty), back).ok());
    EXPECT_EQ(back, empty);
}

// Blocks compressed on helper threads go into the file in their order: the
// bytes are those of a writer that makes each block at once, and a writer
// dropped unfinished stops its helpers.
TEST(ArchiveFormat, HelpersWriteTheSameSegment) {
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int k = 0; k < 300; ++k) names.push_back("Player" + std::to_string(k));
    std::vector<ArchivedLine> lines;
    for (int k = 0; k < 3 * 32768 + 17; ++k) {
        const std::uint32_t known = k < 40000 ? 200 : 300;  // the names written before the line
        lines.push_back(line(20260101 + k / 40000, k % 86400, random() % 5, random() % known, random() % known,
                             static_cast<int>(random() % 13), static_cast<int>(random() % 11),
                             static_cast<int>(random() % 11), random() % 2 == 0, random() % 3 == 0));
    }
    auto write = [&](int helpers) {
        SegmentWriter w(0, helpers);
        w.names(names.data(), 200);
        w.lines(lines.data(), 40000);
        w.names(names.data() + 200, 100);
        w.lines(lines.data() + 40000, lines.size() - 40000);
        return w.finish(99);
    };
    const std::string alone = write(0);
    EXPECT_EQ(write(1), alone);
    EXPECT_EQ(write(3), alone);
    ArchiveSegment back;
    ASSERT_TRUE(decodeSegment(alone, back).ok());
    EXPECT_EQ(back.lines, lines);
    EXPECT_EQ(back.names, names);
    SegmentWriter dropped(0, 2);
    dropped.lines(lines.data(), lines.size());
}

TEST(ArchiveFormat, AnIndexRoundTrips) {
    ArchiveIndex index;
    index.sources = {{{{41, 0x0123456789abcdefULL}, {4090, 7}, {1ULL << 40, UINT64_MAX}}}, {{{2, 0}}}};
    index.segments = {{"segment-000001.zar", 1234, 0xfeedULL, 7000000, 9000000, 3000},
                      {"segment-000002.zar", 99, 1, 0, 5, 0}};
    index.seen = {{123456, 1, UINT64_MAX}, {0, 0, 0}};
    index.pages = {"./players/ZedoStatsPlayer0.html", "./week/players/ZedoStatsPlayer12.html"};
    ArchiveIndex back;
    ASSERT_TRUE(decodeIndex(encodeIndex(index), back).ok());
    EXPECT_EQ(back, index);
}

// Every byte flipped, and every length cut, is a fault, and nothing is
// handed out of the file.
TEST(ArchiveFormat, ADamagedFileIsNeverReadInPart) {
    const std::string segment = encodeSegment(edgeSegment(), 2);
    ArchiveIndex index;
    index.sources = {{{{41, 5}}}};
    index.segments = {{"s1", 1, 2, 3, 4, 5}};
    const std::string indexFile = encodeIndex(index);
    auto segmentFault = [](const std::string& file) {
        ArchiveSegment out;
        out.firstName = 77;
        int calls = 0;
        std::uint64_t after = 0;
        const ArchiveRead r = readSegment(
            file, [&](std::uint32_t, const std::vector<std::string>&) { ++calls; },
            [&](const std::vector<ArchivedLine>&) { ++calls; }, after);
        EXPECT_TRUE(r.ok() || calls == 0);
        const bool decoded = decodeSegment(file, out).ok();
        EXPECT_EQ(decoded, r.ok());
        if (!decoded) {
            EXPECT_EQ(out.firstName, 77u);
        }
        return r.fault;
    };
    for (size_t at = 0; at < segment.size(); ++at) {
        for (const int bit : {0, 7}) {
            std::string bad = segment;
            bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
            const ArchiveFault f = segmentFault(bad);
            EXPECT_NE(f, ArchiveFault::kNone) << "byte " << at;
            EXPECT_NE(f, ArchiveFault::kMalformed) << "byte " << at;
        }
    }
    for (size_t size = 0; size < segment.size(); ++size) {
        const ArchiveFault f = segmentFault(segment.substr(0, size));
        EXPECT_EQ(f, size == 0 ? ArchiveFault::kNotArchive : ArchiveFault::kCut) << size;
    }
    for (size_t at = 0; at < indexFile.size(); ++at) {
        std::string bad = indexFile;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        ArchiveIndex out;
        EXPECT_FALSE(decodeIndex(bad, out).ok()) << at;
        EXPECT_TRUE(out.sources.empty());
    }
    EXPECT_EQ(segmentFault(segment + "x"), ArchiveFault::kDamaged);
    EXPECT_EQ(segmentFault("#!/bin/sh\n"), ArchiveFault::kNotArchive);
    EXPECT_EQ(segmentFault(indexFile), ArchiveFault::kWrongKind);
}

TEST(ArchiveFormat, ANewerVersionIsNamedNotRead) {
    std::string file = encodeSegment(edgeSegment());
    // The version a later program writes, with its header's hash made anew
    // (the hash is XXH3 of the first 16 bytes, as this program writes it).
    file[8] = static_cast<char>(kArchiveVersion + 1);
    file[16] = static_cast<char>(file[16] ^ 1);  // whatever the newer header holds
    ArchiveSegment out;
    const ArchiveRead r = decodeSegment(file, out);
    EXPECT_EQ(r.fault, ArchiveFault::kNewerVersion);
    EXPECT_EQ(r.version, kArchiveVersion + 1);
    EXPECT_NE(r.detail.find(std::to_string(kArchiveVersion + 1)), std::string::npos);
    EXPECT_TRUE(out.lines.empty());
}

// The format's budget on disk: at most 16 bytes a frag line, on lines as a
// busy server writes them (players coming and going, a few maps, a frag
// every few seconds).
TEST(ArchiveFormat, AFragLineTakesAtMost16Bytes) {
    std::mt19937 rng(7);
    ArchiveSegment s;
    for (int i = 0; i < 3000; ++i) s.names.push_back("Player" + std::to_string(i));
    for (int m = 0; m < 30; ++m) s.names.push_back("DM-Map" + std::to_string(m));
    std::int32_t seconds = 0;
    std::uint32_t map = 3000;
    for (int i = 0; i < 200000; ++i) {
        seconds += static_cast<std::int32_t>(rng() % 6);
        if (rng() % 400 == 0) map = 3000 + rng() % 30;
        const std::uint32_t base = static_cast<std::uint32_t>((i / 5000) * 70);
        const std::uint32_t victim = (base + rng() % 16) % 3000;
        const std::uint32_t killer = rng() % 10 == 0 ? victim : (base + rng() % 16) % 3000;
        const int day = seconds / 86400;
        const int t = seconds % 86400;
        s.lines.push_back(line(20260101 + day % 28, t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60, map, victim, killer,
                               static_cast<int>(rng() % 13), static_cast<int>(rng() % 11), static_cast<int>(rng() % 11),
                               rng() % 4 == 0, rng() % 4 == 0));
    }
    const std::string file = encodeSegment(s);
    EXPECT_LE(file.size(), 16 * s.lines.size());
    ArchiveSegment back;
    ASSERT_TRUE(decodeSegment(file, back).ok());
    EXPECT_EQ(back.lines, s.lines);
}

}  // namespace
}  // namespace zedo
