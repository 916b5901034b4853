// The name tables of the log reader: names that players choose to collide
// cost no more than any others, since the hash takes every byte of a name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

}  // namespace
