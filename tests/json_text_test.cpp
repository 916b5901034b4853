// The JSON string writer: the exact text of both forms, and that no byte of a
// name can leave the string or the script element it is put in.
#include "base/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "base/dates.h"

using namespace zedo;

namespace {

struct Case {
    std::string latin1;
    std::string ascii;  // JsonStringForm::kAsciiEscapes
    std::string utf8;   // JsonStringForm::kUtf8
};

}  // namespace

TEST(JsonText, BothFormsWriteTheExactText) {
    const Case cases[] = {
        {"", "\"\"", "\"\""},
        {"Player-1 [x]", "\"Player-1 [x]\"", "\"Player-1 [x]\""},
        {"</script><!--", "\"\\u003c/script\\u003e\\u003c!--\"", "\"\\u003c/script\\u003e\\u003c!--\""},
        {"Tom & \"Jerry\"", "\"Tom \\u0026 \\u0022Jerry\\u0022\"", "\"Tom \\u0026 \\\"Jerry\\\"\""},
        {"back\\slash", "\"back\\u005cslash\"", "\"back\\\\slash\""},
        {"Jos\xe9 \xff\x80", "\"Jos\\u00e9 \\u00ff\\u0080\"", "\"Jos\xc3\xa9 \xc3\xbf\xc2\x80\""},
        {std::string("t\tn\nz\0d\x7f", 8), "\"t\\u0009n\\u000az\\u0000d\\u007f\"",
         std::string("\"t\\u0009n\\u000az\\u0000d\x7f\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latin1);
        EXPECT_EQ(jsonString(c.latin1, JsonStringForm::kAsciiEscapes), c.ascii);
        EXPECT_EQ(jsonString(c.latin1, JsonStringForm::kUtf8), c.utf8);
        std::string appended = "x";
        appendJsonString(appended, c.latin1, JsonStringForm::kUtf8);
        EXPECT_EQ(appended, "x" + c.utf8);
    }
}

TEST(JsonText, EveryByteStaysTextOfItsOwnCharacter) {
    // A Latin-1 byte is the character of the same number; the strings never
    // hold a bare control byte or < > &, nor U+2028 / U+2029 (E2 80 A8/A9).
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string wanted = latin1ToUtf8(all);
    for (const JsonStringForm form : {JsonStringForm::kAsciiEscapes, JsonStringForm::kUtf8}) {
        const std::string text = jsonString(all, form);
        SCOPED_TRACE(text);
        EXPECT_EQ(nlohmann::json::parse(text).get<std::string>(), wanted);
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            EXPECT_FALSE(c < 0x20 || c == '<' || c == '>' || c == '&') << int{c};
            if (form == JsonStringForm::kAsciiEscapes) {
                EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int{c};
            }
        }
        EXPECT_EQ(text.find("\xe2\x80\xa8"), std::string::npos);
        EXPECT_EQ(text.find("\xe2\x80\xa9"), std::string::npos);
    }
    EXPECT_EQ(latin1ToUtf8("a\xe2\x80\xa8"), "a\xc3\xa2\xc2\x80\xc2\xa8");
}

// The stamps and days of many lines, each day's text made once: the same
// text as the dates' own writers, for days met again, out of order, and
// before 1970.
TEST(JsonText, StampTextsWriteTheDatesTexts) {
    const std::pair<int32_t, int32_t> stamps[] = {{19981005, 120000}, {19981005, 235959}, {19981006, 0},
                                                  {19981005, 10203},  {19691231, 235959}, {16000229, 81500},
                                                  {99991231, 235959}, {19981005, 120000}};
    StampTexts texts;
    std::string out, expected;
    for (const auto& [date, time] : stamps) {
        texts.append(out, date, time);
        expected += isoStampText(date, time);
        const std::int64_t day = stampSeconds(date, time) / 86400 - 3;
        texts.appendDay(out, day);
        expected += dayText(day);
        out += ' ';
        expected += ' ';
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.substr(0, 30),
              "1998-10-05T12:00:00"
              "1998-10-02 ");
    std::string n;
    appendJsonNumber(n, -9223372036854775807LL - 1);
    appendJsonNumber(n, 0);
    EXPECT_EQ(n, "-92233720368547758080");
}
