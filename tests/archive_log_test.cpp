#include "archive/archive_log.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/log_format.h"
#include "reader/frag_line.h"

namespace zedo {
namespace {

// The line written for an archived frag line splits into the same fields
// and names: every damage type and weapon (and the unrecognised ones), the
// flags, stamps at the ends of their range, names up to the longest a piece
// can hold.
TEST(ArchiveLog, AnArchivedLineSplitsAsItWasRead) {
    FieldLookup lookup;
    const std::string longName(120, 'n');
    struct Stamp {
        std::int32_t date, time;
    };
    const Stamp stamps[] = {{20261231, 235959},    {20260101, 10203}, {0, 0},         {-9999999, -5},
                            {99999999, INT32_MAX}, {123, 999999},     {-1, INT32_MIN}};
    int n = 0;
    int dropped = 0;  // (none: these lines have room for the items)
    for (int dmg = -1; dmg <= 12; ++dmg) {
        for (int w = -1; w <= 10; ++w) {
            const Stamp st = stamps[static_cast<size_t>(n++) % std::size(stamps)];
            ArchivedLine l;
            l.date = st.date;
            l.time = st.time;
            l.dmgType = static_cast<std::int8_t>(dmg);
            l.victimWeap = static_cast<std::int8_t>(w);
            l.killerWeap = static_cast<std::int8_t>(10 - w - 1 < -1 ? -1 : 10 - w - 1);
            l.victimAlt = (n & 1) != 0;
            l.killerAlt = (n & 2) != 0;
            const std::string map = n % 5 == 0 ? longName : "DM-Deck16][";
            const std::string victim = n % 7 == 0 ? "" : "Bj\xf6rn";
            const std::string killer = "[TAG]Killer";
            const std::string text = archivedLineText(l, map, victim, killer);
            ASSERT_LE(text.size(), kPieceMax) << text;
            ASSERT_EQ(text.back(), '\n');
            ASSERT_EQ(std::count(text.begin(), text.end(), '/'), kFragSlashes) << text;
            fragLine fl;
            RipNames names;
            RipErrors errors;
            ripLogline(std::string_view(text).substr(0, text.size() - 1), fl, names, 0, lookup, &errors);
            EXPECT_EQ(fl.date, l.date) << text;
            EXPECT_EQ(fl.time, l.time) << text;
            EXPECT_EQ(fl.dmgType, l.dmgType) << text;
            EXPECT_EQ(fl.victimWeap, l.victimWeap) << text;
            EXPECT_EQ(fl.killerWeap, l.killerWeap) << text;
            EXPECT_EQ(bool(fl.victimAlt), l.victimAlt) << text;
            EXPECT_EQ(bool(fl.killerAlt), l.killerAlt) << text;
            EXPECT_EQ(names.map, map);
            EXPECT_EQ(names.victim, victim);
            EXPECT_EQ(names.killer, killer);
            // Only the unrecognised fields are told, as when first read, and
            // the items where a long line had no room for them.
            const bool items = text.find("/None/None/\n") != std::string::npos;
            EXPECT_EQ(errors.count, (dmg < 0) + (l.victimWeap < 0) + (l.killerWeap < 0) + (items ? 0 : 2)) << text;
            dropped += items ? 0 : 1;
        }
    }
    // A line with only a few bytes to spare: its items are left out.
    ArchivedLine l;
    const size_t base = archivedLineText(l, "", "v", "k").size();
    const std::string text = archivedLineText(l, std::string(kPieceMax - base + 5, 'm'), "v", "k");
    EXPECT_LE(text.size(), kPieceMax);
    EXPECT_EQ(std::count(text.begin(), text.end(), '/'), kFragSlashes);
    EXPECT_EQ(text.find("None/None"), std::string::npos);
    EXPECT_EQ(dropped, 0);
}

}  // namespace
}  // namespace zedo
