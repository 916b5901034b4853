// The name tables of the log reader: names that players choose to collide
// cost no more than any others, since the hash takes every byte of a name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reader/name_table.h"

namespace {

// 100,000 names of `bytes` bytes that share everything but the digits, which
// stand in the middle or at the end.
std::string nameOf(int i, size_t bytes, bool middle) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", i);
    const size_t pad = bytes - 6;
    return middle ? std::string(pad / 2, 'M') + digits + std::string(pad - pad / 2, 'M')
                  : std::string(pad, 'E') + digits;
}

double probesPerName(size_t bytes, bool middle) {
    zedo::NameTable<true> table;
    constexpr int kNames = 100000;
    for (int i = 0; i < kNames; ++i) {
        bool added = false;
        EXPECT_EQ(table.find(nameOf(i, bytes, middle), added), static_cast<std::uint32_t>(i));
        EXPECT_TRUE(added);
    }
    bool added = true;
    EXPECT_EQ(table.find(nameOf(4711, bytes, middle), added), 4711u);  // found again, not added
    EXPECT_FALSE(added);
    return static_cast<double>(table.probes()) / kNames;
}

TEST(NameTable, NamesThatDifferOnlyInTheMiddleCostNoMoreProbes) {
    for (const size_t bytes : {size_t{24}, size_t{32}, size_t{40}}) {  // in the slots, and beyond
        const double end = probesPerName(bytes, false);
        const double middle = probesPerName(bytes, true);
        EXPECT_LT(middle, 4.0) << bytes << " bytes";
        EXPECT_LE(middle, 2 * end + 0.5) << bytes << " bytes";
    }
}

// The log's player table holds no text: it finds a name through the log's
// names, equal in upper case (a-z only), short or long, however many there are.
TEST(LogPlayerTable, FindsEachNameThroughTheLogsNames) {
    std::vector<std::string> names;
    zedo::LogPlayerTable table(names);
    auto add = [&](const std::string& name) {
        names.push_back(name);
        table.add(zedo::NameTable<true>::hashOf(name), static_cast<int>(names.size()) - 1);
    };
    auto find = [&](const std::string& text) { return table.find(text, zedo::NameTable<true>::hashOf(text)); };
    // names in lower case, in the slots' size and beyond
    auto lowerName = [](int i) {
        std::string name = nameOf(i, i % 2 ? 40 : 12, i % 3 == 0);
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return name;
    };
    EXPECT_EQ(find("alice"), -1);  // empty
    for (int i = 0; i < 5000; ++i) add(lowerName(i));
    add("Bob");
    EXPECT_EQ(find("BOB"), 5000);
    EXPECT_EQ(find("bob"), 5000);
    EXPECT_EQ(find("B\xf6"
                   "b"),
              -1);  // only a-z fold
    EXPECT_EQ(find("Bo"), -1);
    for (const int i : {0, 1, 2, 3, 4711, 4999}) {
        EXPECT_EQ(find(lowerName(i)), i);
        EXPECT_EQ(find(nameOf(i, i % 2 ? 40 : 12, i % 3 == 0)), i);  // the same in upper case
    }
    EXPECT_EQ(find(lowerName(5000)), -1);
}

}  // namespace
