// The log read in chunks on several threads must give exactly what one read
// in a single chunk gives, wherever the chunks are cut: inside a 254-byte
// piece, at a NUL byte, between CR and LF, on the tag, in lines longer than a
// chunk; and with every wide-compare variant of the scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compress_util.h"
#include "log_reader_util.h"
#include "model/identity.h"
#include "reader/byte_scan.h"

namespace {

using zedo::LogReadOptions;
using zedo::test::expectSameRead;
using zedo::test::fragText;
using zedo::test::LogRun;
using zedo::test::readLog;

const std::string kFields = "19981005120000/DM-Deck16/Alice/Bob/Shot/Minigun/UnrealI.Rifle/0/0/0/0/None/None/";

// A few kilobytes of the lines that are hard to cut.
std::string awkwardLog() {
    std::string log;
    int k = 0;
    auto frag = [&](const std::string& weapon = "UnrealI.Minigun") {
        ++k;
        const std::string map = k % 7 < 4 ? "DM-Deck16" : (k % 7 < 6 ? "dm-deck16" : "DM-Fractal");
        std::string stamp = "199810051";
        stamp += std::to_string(10000 + k);
        std::string victim = "P";
        victim += std::to_string(k % 11);
        std::string killer = k % 5 ? "p" : "P";
        killer += std::to_string(k % 5 ? k * 3 % 13 : k % 11);
        return fragText(stamp, map, victim, killer, weapon);
    };
    for (int i = 0; i < 6; ++i) log += frag();
    // the tag across the end of a 254-byte piece, at every position
    for (size_t shift = 1; shift < 14; ++shift) log += std::string(254 - shift, 'x') + "ScriptLog: F/" + kFields + "\n";
    // a carriage return that ends a piece, its line end the next piece
    log += std::string(253, 'c') + "\r\n" + frag();
    log += std::string(252, 'c') + "\r\n" + frag();
    // NUL bytes at a piece's end and start, and before and inside the tag
    log += std::string(253, 'n') + '\0' + "ScriptLog: F/" + kFields + "\n";
    log += std::string(254, 'n') + '\0' + "ScriptLog: F/" + kFields + "\n";
    log += "ScriptLog:" + std::string(1, '\0') + " F/" + kFields + "\n";
    log += "ScriptLog: F/1998" + std::string(1, '\0') + kFields + "\n";
    // lines of exactly one, two and three pieces, and one byte more
    for (const size_t len : {254u, 508u, 762u, 255u, 509u}) log += std::string(len, 'l') + "\n" + frag();
    // a line far longer than a chunk, with a valid frag line as one of its
    // pieces and the tag on a piece boundary
    {
        std::string piece = "ScriptLog: F/" + kFields;
        piece += std::string(254 - piece.size(), '.');
        log += std::string(254 * 3, 'y') + piece + std::string(1500, 'z') + "ScriptLog: F/" + kFields + "\n";
    }
    // malformed frag lines and unrecognised names
    log += "ScriptLog: F/a/b/c\n" + frag("Botpack.Enforcer") + "ScriptLog: F/" + kFields + "extra/\n";
    for (int i = 0; i < 8; ++i) log += frag(i % 3 ? "UnrealI.Minigun" : "x.Unknown") + "Log: noise\n";
    log += "ScriptLog: F/" + kFields;  // no end to the last line
    return log;
}

LogReadOptions options(int threads, size_t chunk, size_t block = 0) {
    LogReadOptions o;
    o.threads = threads;
    o.chunkBytes = chunk;
    o.blockBytes = block;
    return o;
}

TEST(LogReaderChunks, EveryChunkSizeGivesTheSameRead) {
    const std::string log = awkwardLog();
    const LogRun whole = readLog(log, options(1, 1 << 20));
    ASSERT_EQ(whole.status, -1) << whole.out;
    ASSERT_GT(whole.g.fragLineCount, 20);
    // chunk ends on every byte of the first kilobytes
    for (size_t chunk = 512; chunk < 1300; ++chunk) {
        expectSameRead(readLog(log, options(1, chunk, 512)), whole, "chunk " + std::to_string(chunk));
        if (HasFatalFailure()) return;
    }
}

TEST(LogReaderChunks, EveryThreadCountGivesTheSameRead) {
    std::string log;
    for (int i = 0; i < 40; ++i) log += awkwardLog();
    const LogRun whole = readLog(log, options(1, 1 << 22));
    for (const int threads : {2, 3, 7, 64}) {
        for (const size_t chunk : {512u, 777u, 4096u}) {
            expectSameRead(readLog(log, options(threads, chunk, 600)), whole,
                           std::to_string(threads) + " threads, chunk " + std::to_string(chunk));
        }
    }
}

TEST(LogReaderChunks, ACompressedLogGivesTheReadOfTheSameLogPlain) {
    // Decompressed data is read in order and its records are kept in blocks
    // past the room the file's size gave: more records than a block holds.
    std::string log;
    auto numbered = [](const char* head, int n) {
        std::string text = head;
        text += std::to_string(n);
        return text;
    };
    for (int i = 0; i < 100000; ++i) {
        log += fragText(numbered("19981005", 100000 + i % 80000), i % 700 < 350 ? "DM-Deck16" : "DM-Morpheus",
                        numbered("P", i % 97), numbered("P", i * 7 % 89));
    }
    const LogRun plain = readLog(log, options(1, 1 << 20));
    ASSERT_EQ(plain.g.fragLineCount, 100000);
    for (const int threads : {1, 3}) {
        for (const size_t chunk : {size_t{65536}, size_t{1} << 20}) {
            const LogRun packed =
                zedo::test::readLogFiles({{"game.log.gz", zedo::test::gzipped(log)}}, options(threads, chunk));
            expectSameRead(packed, plain, std::to_string(threads) + " threads, chunk " + std::to_string(chunk));
        }
    }
}

TEST(LogReaderChunks, MoreNamesThanAThreadKeepsGiveTheSameRead) {
    // A thread numbers its players from chunk to chunk until it has met too
    // many names, then starts over: 40,000 names, each back a few lines
    // later in another spelling, with and without alias and ignore rules.
    auto numbered = [](const char* head, int n) {
        std::string text = head;
        text += std::to_string(n);
        return text;
    };
    std::string log;
    for (int i = 0; i < 60000; ++i) {
        const int a = i < 40000 ? i : (i * 7919) % 40000;
        log += fragText("19981005120000", i % 500 < 250 ? "DM-Deck16" : "DM-Morpheus",
                        numbered(i % 3 ? "name" : "NAME", a), numbered("name", (a + 3) % 40000));
    }
    zedo::NameRules rules;
    rules.addIgnore("name7*");
    std::string why;
    ASSERT_TRUE(rules.addAlias("Group/name1*", why)) << why;
    for (const bool withRules : {false, true}) {
        const zedo::NameRules none;
        const zedo::NameRules& used = withRules ? rules : none;
        const LogRun whole = readLog(log, options(1, 1 << 30), used);
        ASSERT_EQ(whole.status, -1);
        for (const int threads : {1, 4}) {
            expectSameRead(readLog(log, options(threads, 1 << 16), used), whole,
                           std::to_string(threads) + " threads" + (withRules ? ", rules" : ""));
        }
    }
}

TEST(LogReaderChunks, EveryScanVariantGivesTheSameRead) {
    using zedo::scan::Isa;
    std::string log;
    for (int i = 0; i < 10; ++i) log += awkwardLog();
    const Isa before = zedo::scan::activeIsa();
    zedo::scan::selectIsa(Isa::kPlain);
    const LogRun plain = readLog(log, options(1, 1 << 20));
    for (const Isa isa : {Isa::kPlain, Isa::kSse2, Isa::kAvx2}) {
        if (!zedo::scan::isaSupported(isa)) continue;
        ASSERT_EQ(zedo::scan::selectIsa(isa), isa);
        for (const size_t chunk : {600u, 1u << 20}) {
            expectSameRead(readLog(log, options(2, chunk, 512)), plain,
                           std::string(zedo::scan::isaName(isa)) + ", chunk " + std::to_string(chunk));
        }
    }
    zedo::scan::selectIsa(before);
}

TEST(LogReaderChunks, MessagesPastTheBudgetGoToATemporaryFile) {
    std::string log;
    for (int i = 0; i < 200; ++i) log += awkwardLog();
    LogReadOptions spill = options(3, 4096);
    spill.messageBudget = 1;
    const LogRun kept = readLog(log, options(1, 1 << 22));
    ASSERT_NE(kept.out.find("SlashErr: "), std::string::npos);
    ASSERT_NE(kept.out.find("Rip-Weapon-Err: Line: "), std::string::npos);
    expectSameRead(readLog(log, spill), kept, "spilled");
}

}  // namespace
