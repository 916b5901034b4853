/*
 * Pins down the text and number helpers at their edges: empty input, bytes above ASCII, and
 * numbers too large for an int. Each test calls the helpers directly on literals and shares no
 * state.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "base/strings.h"

using namespace zedo;

TEST(Strings, StripSpacesTrimsOnlySpaces) {
    EXPECT_EQ(stripspaces(""), "");
    EXPECT_EQ(stripspaces("   "), "");
    EXPECT_EQ(stripspaces("  zo.cfg  "), "zo.cfg");
    EXPECT_EQ(stripspaces("My Stats   "), "My Stats");
    EXPECT_EQ(stripspaces("x\t"), "x\t");
    EXPECT_EQ(stripspaces("x\n"), "x\n");
}

TEST(Strings, UpperTouchesAsciiLettersOnly) {
    std::string s = "DM-Deck16\xe9";
    EXPECT_EQ(UPPER(s), "DM-DECK16\xe9");
}

TEST(Strings, MaxAndSum) {
    const int a[] = {3, 7, 7};
    const int b[] = {-5, -3};
    // The last argument is the floor: it comes back for no elements, and also when every element
    // is lower, as with -5 and -3.
    EXPECT_EQ(MAX(a, 0, -1), -1);
    EXPECT_EQ(MAX(a, 3, -1), 7);
    EXPECT_EQ(MAX(b, 2, -1), -1);
    EXPECT_EQ(SUM(a, 0), 0);
    EXPECT_EQ(SUM(a, 3), 17);
}

// The fourth argument is the starting value, which comes back for mode 9 and for a 1x1 matrix in
// modes 1 and 4. The results 3 and -3 equal 5 - 2 and 2 - 5, the differences of the mirrored
// cells.
TEST(Strings, Max2dModes) {
    const std::array<std::array<int, 2>, 2> m{{{0, 5}, {2, 0}}};
    EXPECT_EQ(MAX2D(m, 2, 2, 0, 4), 3);
    EXPECT_EQ(MAX2D(m, 2, 2, 3, 5), -3);
    EXPECT_EQ(MAX2D(m, 2, 2, -1, 2), 0);
    EXPECT_EQ(MAX2D(m, 2, 2, 0, 0), 5);
    EXPECT_EQ(MAX2D(m, 2, 2, 100, 1), 2);
    EXPECT_EQ(MAX2D(m, 2, 2, 7, 9), 7);
    const std::array<std::array<int, 1>, 1> one{{{4}}};
    EXPECT_EQ(MAX2D(one, 1, 1, 9, 1), 9);
    EXPECT_EQ(MAX2D(one, 1, 1, -9, 4), -9);
}

TEST(Strings, TextToIntIsAtoiThatSaturates) {
    EXPECT_EQ(textToInt(""), 0);
    EXPECT_EQ(textToInt("abc"), 0);
    EXPECT_EQ(textToInt("  -42x"), -42);
    EXPECT_EQ(textToInt("+7"), 7);
    EXPECT_EQ(textToInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(textToInt("-99999999999999999999"), INT_MIN);
    EXPECT_EQ(textToInt("-2147483648"), INT_MIN);
}

TEST(Strings, HtmlEscapeEscapesMarkupOnly) {
    EXPECT_EQ(htmlEscape("<script>\"a\"&b</script>\xe9'"), "&lt;script&gt;&quot;a&quot;&amp;b&lt;/script&gt;\xe9'");
}

// Converting a double outside the range of int, or a NaN, is undefined in C++, so these cases need
// defined results.
TEST(Strings, TruncToIntTruncatesAndSaturates) {
    EXPECT_EQ(truncToInt(6.9), 6);
    EXPECT_EQ(truncToInt(-4.9), -4);
    EXPECT_EQ(truncToInt(3.6e10), INT_MAX);
    EXPECT_EQ(truncToInt(-3.6e10), INT_MIN);
    EXPECT_EQ(truncToInt(std::nan("")), 0);
}
