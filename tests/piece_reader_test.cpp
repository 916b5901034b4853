/*
 * Checks how PieceReader cuts a byte stream into pieces that end at a newline, at 254 bytes or at
 * the end of the input. Apart from the directory case, a test writes known bytes to a temporary
 * stream, rewinds it, drains the reader with next() and compares the pieces or the consumed count.
 * The stream stays the caller's to close.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "input/piece_reader.h"
#include "test_util.h"

namespace {

using zedo::PieceReader;

// A temporary stream holding `bytes`, positioned at the start.
std::FILE* streamOf(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

std::vector<std::string> pieces(const std::string& bytes, std::uint64_t limit = UINT64_MAX, size_t block = 1 << 20) {
    std::FILE* f = streamOf(bytes);
    PieceReader reader(f, limit, block);
    std::vector<std::string> out;
    std::string_view piece;
    while (reader.next(piece)) out.emplace_back(piece);
    // next() returns false both at the end and on a failure, so error() tells a complete read from
    // a broken one.
    EXPECT_FALSE(reader.error());
    std::fclose(f);
    return out;
}

// What a line reader with a 255-byte buffer returns, call after call.
std::vector<std::string> referencePieces(const std::string& bytes) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t len = 0;
        // One of the 255 bytes goes to the terminator, as with fgets; a newline counts towards the
        // other 254.
        while (pos + len < bytes.size() && len < 254) {
            ++len;
            if (bytes[pos + len - 1] == '\n') break;
        }
        out.push_back(bytes.substr(pos, len));
        pos += len;
    }
    return out;
}

TEST(PieceReader, SplitsLikeALineReader) {
    // 253 characters and a newline just fill one piece; after 254 the newline becomes a piece of
    // its own.
    const std::string x253(253, 'x'), x254(254, 'x'), x300(300, 'x');
    const struct {
        std::string bytes;
        std::vector<std::string> want;
    } cases[] = {
        {"", {}},
        {"\n", {"\n"}},
        {"a\nb", {"a\n", "b"}},
        {"a\n\nb\n", {"a\n", "\n", "b\n"}},
        {x253 + "\n", {x253 + "\n"}},
        {x254 + "\n", {x254, "\n"}},
        {x300 + "\nz\n", {x300.substr(0, 254), std::string(46, 'x') + "\n", "z\n"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b\n", 4), "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(pieces(c.bytes), c.want) << c.bytes.size();
}

TEST(PieceReader, LinesAcrossBlockBoundaries) {
    std::string bytes;
    for (int i = 0; bytes.size() < 100000; ++i)
        bytes += std::string(static_cast<size_t>(i * 37 % 400), 'a' + i % 26) + "\n";
    EXPECT_EQ(pieces(bytes, UINT64_MAX, 4096), referencePieces(bytes));
}

TEST(PieceReader, StopsAtTheLimit) {
    std::FILE* f = streamOf("aaaa\nbbbbbbbb\ncc\n");
    // The first line takes 5 of the 10 bytes, so the second is cut after five b's; reaching the
    // limit is an end, not an error.
    PieceReader reader(f, 10, 4096);
    std::vector<std::string> got;
    std::string_view piece;
    while (reader.next(piece)) got.emplace_back(piece);
    std::fclose(f);
    EXPECT_EQ(got, (std::vector<std::string>{"aaaa\n", "bbbbb"}));
    EXPECT_EQ(reader.consumed(), 10u);
    EXPECT_FALSE(reader.error());
}

TEST(PieceReader, CountsConsumedBytes) {
    std::FILE* f = streamOf(std::string(300, 'q') + "\nend");
    PieceReader reader(f);
    std::string_view piece;
    int n = 0;
    while (reader.next(piece)) ++n;
    std::fclose(f);
    EXPECT_EQ(n, 3);
    // 254 + 47 + 3, with the newline counted in the second piece.
    EXPECT_EQ(reader.consumed(), 304u);
}

TEST(PieceReader, DirectoryIsAReadError) {
    zedo::test::TempDir dir;
    std::filesystem::create_directory("sub");
    // On Linux fopen opens a directory for reading, and the failure only shows at the first read.
    std::FILE* f = std::fopen("sub", "r");
    ASSERT_NE(f, nullptr);
    PieceReader reader(f);
    std::string_view piece;
    EXPECT_FALSE(reader.next(piece));
    EXPECT_TRUE(reader.error());
    std::fclose(f);
}

}  // namespace
