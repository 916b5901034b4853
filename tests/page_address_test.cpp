// The readable names of the player pages and the book that settles clashes.
#include "model/page_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zedo::PageNameBook;
using zedo::pageNameHash;
using zedo::readablePageName;

// `head`, "_" and the hash of `name`.
std::string withHash(std::string head, const std::string& name) {
    head.push_back('_');
    head.append(pageNameHash(name));
    return head;
}

// Only the bytes a page name may hold: no slash, no dot, nothing to escape.
bool sound(const std::string& page) {
    if (page.empty() || page.size() > zedo::kReadableMax) return false;
    for (const char c : page) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    }
    return true;
}

TEST(PageAddress, ReadableNames) {
    const std::string longName(63, 'x');
    const struct {
        std::string name;
        std::string page;
    } cases[] = {
        {"John", "john"},
        {"[XTC]John Doe!", "xtc-john-doe"},
        {"  --Meph--  ", "meph"},
        {"Player12", "player12"},
        {"J\xe9r\xf4me \xc6sir \xdf", "jerome-aesir-ss"},                  // Latin-1
        {"J\xc3\xa9r\xc3\xb4me \xc3\x86sir \xc3\x9f", "jerome-aesir-ss"},  // the same in UTF-8
        {"\xfe\xf0r\xf8n", "thdron"},
        {"a\xd7"
         "b\xf7"
         "c",
         "a-b-c"},  // the signs part words
        {"../../etc/passwd", "etc-passwd"},
        {"a/b\\c.d%2e<e>\"f'g?h#i&j", "a-b-c-d-2e-e-f-g-h-i-j"},
        {std::string("nul\0\x01\x7f"
                     "byte",
                     10),
         "nul-byte"},
        {"\xe4\xb8\xad\xe6\x96\x87", withHash("", "\xe4\xb8\xad\xe6\x96\x87")},  // no letter it can keep
        {"", withHash("", "")},
        {"!!!", withHash("", "!!!")},
        {longName, withHash(std::string(31, 'x'), longName)},
        {std::string(40, 'y'), std::string(40, 'y')},
        {std::string(30, 'z') + " " + std::string(20, 'z'),
         withHash(std::string(30, 'z'), std::string(30, 'z') + " " + std::string(20, 'z'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = readablePageName(c.name);
        EXPECT_EQ(page, c.page);
        EXPECT_TRUE(sound(page));
    }
    // The hash is that of the name as players are told apart: a-z as A-Z.
    EXPECT_EQ(pageNameHash("ann b"), pageNameHash("ANN B"));
    EXPECT_NE(pageNameHash("ann b"), pageNameHash("ann.b"));
    EXPECT_EQ(pageNameHash(""), "811c9dc5");  // FNV-1a's offset basis: the rule is the documented one
}

TEST(PageAddress, EveryByteGivesASoundName) {
    for (int b = 0; b < 256; ++b) {
        std::string name = "a";
        name.push_back(static_cast<char>(b));
        name.push_back('b');
        EXPECT_TRUE(sound(readablePageName(name))) << b;
        EXPECT_TRUE(sound(readablePageName(std::string(1, static_cast<char>(b))))) << b;
    }
}

TEST(PageNameBook, AClashIsSettledOnceAndKept) {
    PageNameBook book;
    EXPECT_EQ(book.give("Ann.B"), "ann-b");
    EXPECT_EQ(book.give("Ann B"), withHash("ann-b", "Ann B"));
    EXPECT_EQ(book.give("ANN.B"), "ann-b");  // the same player, in another letter case
    EXPECT_EQ(book.give("ann b"), withHash("ann-b", "Ann B"));
    // A name whose readable name is the hashed form of another's, and an
    // empty one twice over: every page name stays one player's.
    EXPECT_EQ(book.give("!!"), withHash("", "!!"));
    EXPECT_EQ(book.give("??"), withHash("", "??"));
    EXPECT_EQ(book.given().size(), 4u);

    // Kept over runs: a book restored from the names given, in which the
    // first holder is gone from the logs, gives the same names.
    PageNameBook later;
    for (const auto& [player, page] : book.given()) ASSERT_TRUE(later.restore(player, page));
    EXPECT_EQ(later.newSince(), 0u);
    EXPECT_EQ(later.give("Ann B"), withHash("ann-b", "Ann B"));
    EXPECT_EQ(later.give("ann.b"), "ann-b");
    EXPECT_EQ(later.give("Cid"), "cid");
    EXPECT_EQ(later.newSince(), 1u);
    EXPECT_FALSE(later.restore("OTHER", "cid"));  // a page name twice
    EXPECT_FALSE(later.restore("CID", "cid-2"));  // a player twice

    // Without a book of earlier runs, the names of one run in the order of
    // their first appearance.
    PageNameBook run;
    EXPECT_EQ(zedo::playerPageNames({"Ann B", "Ann.B", "Cid"}, run),
              (std::vector<std::string>{"ann-b", withHash("ann-b", "Ann.B"), "cid"}));
}

}  // namespace
