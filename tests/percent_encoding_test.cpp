// Percent-encoding: the links' form, and texts that decode back to their
// bytes or are refused.
#include "base/percent_encoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace zedo;

namespace {

// The journal's plain bytes: printable ASCII without the space.
bool printable(unsigned char c) { return c > ' ' && c <= '~'; }

}  // namespace

TEST(PercentEncoding, LinksKeepOnlyTheBytesOfAPath) {
    // An escape is a percent sign and two upper-case hex digits, so byte 0xe9 becomes %E9, and a
    // percent sign itself becomes %25.
    const std::pair<std::string, std::string> cases[] = {
        {"../week/Player12.html", "../week/Player12.html"},
        {"a-b_c.d~e/", "a-b_c.d~e/"},
        {"x\" onclick=y", "x%22%20onclick%3Dy"},
        {"100%?#&<>", "100%25%3F%23%26%3C%3E"},
        {"Jos\xe9\x01\xff", "Jos%E9%01%FF"},
    };
    for (const auto& [link, encoded] : cases) EXPECT_EQ(percentEncode(link, urlPathByte), encoded) << link;
}

TEST(PercentEncoding, EveryTextDecodesToItsBytes) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const PlainByte plain : {urlPathByte, printable}) {
        const std::string encoded = percentEncode(all, plain);
        for (const char c : encoded) EXPECT_TRUE(c == '%' || plain(static_cast<unsigned char>(c))) << int{c};
        // The old content shows that decoding replaces the output rather than appending to it, for
        // an empty text as well.
        std::string bytes = "old";
        ASSERT_TRUE(percentDecode(encoded, plain, bytes));
        EXPECT_EQ(bytes, all);
    }
    std::string bytes = "old";
    EXPECT_TRUE(percentDecode("", printable, bytes));
    EXPECT_EQ(bytes, "");
}

TEST(PercentEncoding, ATextNotSoWrittenIsRefused) {
    // The first two end before their second hex digit, and %4g and %%41 have a non-digit there;
    // %4a stands for J, which is plain and so is written as itself; the last three hold raw bytes
    // that printable rejects.
    for (const std::string text : {"%", "a%4", "%4g", "%4a", "%%41", "a b", "a\x80", "tab\there"}) {
        std::string bytes;
        EXPECT_FALSE(percentDecode(text, printable, bytes)) << text;
    }
}
