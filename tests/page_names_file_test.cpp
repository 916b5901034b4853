// The archive's file of the player pages' names.
#include "archive/page_names_file.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using zedo::ArchiveFault;
using zedo::PageNameBook;

PageNameBook bookOf(int players) {
    PageNameBook book;
    for (int i = 0; i < players; ++i) book.give("Player " + std::to_string(i % 1000) + (i >= 1000 ? "." : ""));
    return book;
}

TEST(PageNamesFile, RoundTrip) {
    for (const int players : {0, 3, 70000}) {  // the last in two pairs of blocks
        SCOPED_TRACE(players);
        const PageNameBook book = bookOf(players);
        PageNameBook read;
        ASSERT_TRUE(zedo::decodePageNames(zedo::encodePageNames(book), read).ok());
        EXPECT_EQ(read.given(), book.given());
        EXPECT_EQ(read.newSince(), 0u);
    }
}

TEST(PageNamesFile, ADamagedFileIsRefused) {
    const std::string good = zedo::encodePageNames(bookOf(50));
    PageNameBook read;
    for (const size_t at : {size_t{9}, size_t{30}, good.size() / 2, good.size() - 1}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        EXPECT_FALSE(zedo::decodePageNames(bad, read).ok()) << at;
        EXPECT_FALSE(zedo::decodePageNames(good.substr(0, at), read).ok()) << at;
    }
    EXPECT_TRUE(read.given().empty());
    // An index is no file of page names.
    EXPECT_EQ(zedo::decodePageNames(zedo::encodeIndex({}), read).fault, ArchiveFault::kWrongKind);
    // Sound framing around what a writer never writes: a page name that
    // leaves the folder, two players on one page, names without players.
    auto names = [](std::vector<std::string> list) {
        std::string raw;
        for (const std::string& n : list) raw += static_cast<char>(n.size()) + n;
        return raw;
    };
    using Blocks = std::vector<std::tuple<std::string, std::uint32_t, std::string>>;
    for (const Blocks& blocks : {
             Blocks{{"PLYR", 1, names({"EVE"})}, {"ADDR", 1, names({"../eve"})}},
             Blocks{{"PLYR", 2, names({"A", "B"})}, {"ADDR", 2, names({"x", "x"})}},
             Blocks{{"ADDR", 1, names({"a"})}},
             Blocks{{"PLYR", 1, names({"A"})}},
         }) {
        const std::string file = zedo::archive_detail::frameBlocks(zedo::kPageNamesFileKind, blocks);
        EXPECT_EQ(zedo::decodePageNames(file, read).fault, ArchiveFault::kMalformed);
    }
}

}  // namespace
