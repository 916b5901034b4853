/*
 * Splits sample frag lines with zedo::ripLogline and checks what their parts turn into: numbers,
 * table indexes, name views and the messages printed for texts that no table knows. The two lookup
 * tests come first, since ripLogline is handed a FieldLookup to turn texts into indexes. The other
 * tests go through rip(), which captures the output and copies the names out of the line. Its
 * FieldLookup is static, so a result must not depend on whether a text was met before.
 */
#include <gtest/gtest.h>

#include <string>

#include "reader/frag_line.h"
#include "test_util.h"

namespace {

using zedo::fragLine;
using zedo::lookupName;
using zedo::RipNames;
using zedo::test::captureStdout;

constexpr int kEnviro = 0, kWeapon = 1, kItem = 2;

// A table entry matches when it occurs inside the text, upper or lower case alike, and the
// earliest entry of the table wins. GESBioRifle also contains Rifle, yet gives 8, not 9. ShotFell
// gives 0 for Fell although Shot, entry 10, stands first in the text. A text without a match, an
// empty one or table number 3 gives -1.
TEST(FragLine, NameLookupFirstEntryWins) {
    const struct {
        int table;
        const char* field;
        int want;
    } cases[] = {
        {kWeapon, "UnrealI.GESBioRifle", 8},
        {kWeapon, "UnrealI.Rifle", 9},
        {kWeapon, "minigun", 0},
        {kWeapon, "Botpack.Minigun2", 0},
        {kWeapon, "None", 10},
        {kWeapon, "UnrealShare.ASMD", 4},
        {kWeapon, "Botpack.ImpactHammer", -1},
        {kWeapon, "", -1},
        {kEnviro, "Shot", 10},
        {kEnviro, "decapitated", 11},
        {kEnviro, "ShotFell", 0},
        {kEnviro, "Telefragged", -1},
        {kItem, "None", 0},
        {kItem, "UnrealShare.JumpBoots", 1},
        {kItem, "", -1},
        {kItem, "UnrealI.Dampener", 4},
        {3, "None", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(lookupName(c.table, c.field), c.want) << c.table << " " << c.field;
}

TEST(FragLine, FieldLookupMatchesLookupName) {
    zedo::FieldLookup lookup;
    // The second round asks the same questions again, so a remembered answer has to equal the
    // first one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(lookup.find(kWeapon, "UnrealI.GESBioRifle"), 8);
        EXPECT_EQ(lookup.find(kWeapon, "UnrealI.Rifle"), 9);
        EXPECT_EQ(lookup.find(kEnviro, "Rifle"), -1);
        EXPECT_EQ(lookup.find(kItem, "None"), 0);
    }
    // Past the number of remembered texts the answers stay right.
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(lookup.find(kWeapon, "odd" + std::to_string(i)), -1);
    // A text not asked before still finds its entry after 5000 misses, and odd17, asked long ago,
    // still misses.
    EXPECT_EQ(lookup.find(kWeapon, "new.FlakCannon"), 6);
    EXPECT_EQ(lookup.find(kWeapon, "odd17"), -1);
}

struct Names {
    std::string map, victim, killer;
};

struct Ripped {
    fragLine fl;
    Names names;  // copies: the views point into the line
    std::string out;
};

Ripped rip(const std::string& line, int n = 0) {
    static zedo::FieldLookup lookup;  // shared: repeated texts come from the cache
    Ripped r;
    RipNames views;
    r.out = captureStdout([&] { zedo::ripLogline(line, r.fl, views, n, lookup); });
    // Some callers pass string literals, so line can be a temporary that dies with the calling
    // statement; the views have to become strings before that.
    r.names = {std::string(views.map), std::string(views.victim), std::string(views.killer)};
    return r;
}

TEST(FragLine, SplitsEveryField) {
    const std::string line =
        "[12:00] ScriptLog: F/19981005010203/DM-Deck16/Alice/Bob/Decapitated/UnrealShare.ASMD/"
        "UnrealI.Rifle/1/0/-17/42/UnrealShare.VoiceBox/UnrealI.Amplifier/rest\n";
    const Ripped r = rip(line);
    EXPECT_EQ(r.out, "");
    // Eight digits form the date and the rest the time, read as a number: 010203 becomes 10203,
    // without its leading zero.
    EXPECT_EQ(r.fl.date, 19981005);
    EXPECT_EQ(r.fl.time, 10203);
    EXPECT_EQ(r.names.map, "DM-Deck16");
    EXPECT_EQ(r.names.victim, "Alice");
    EXPECT_EQ(r.names.killer, "Bob");
    EXPECT_EQ(r.fl.dmgType, 11);
    EXPECT_EQ(r.fl.victimWeap, 4);
    EXPECT_EQ(r.fl.killerWeap, 9);
    EXPECT_EQ(r.fl.victimAlt, 1);
    EXPECT_EQ(r.fl.killerAlt, 0);
    // Fields 9 and 10 and the items are not kept; known items print nothing.
    // The three names are left to the log scan.
    EXPECT_EQ(r.fl.map, 0);
    EXPECT_EQ(r.fl.victim, 0);
    EXPECT_EQ(r.fl.killer, 0);
}

TEST(FragLine, OddNumbersAndStamps) {
    Ripped r = rip("ScriptLog: F/1998/M/A/A/Fell/None/None/x/ 7y/99999999999/-99999999999/None/None/\n");
    // A stamp of four digits is all date and leaves the time 0.
    EXPECT_EQ(r.fl.date, 1998);
    EXPECT_EQ(r.fl.time, 0);
    // a flag is kept as set or not: " 7y" reads as 7, which is set
    EXPECT_EQ(r.fl.victimAlt, 0);
    EXPECT_EQ(r.fl.killerAlt, 1);
    EXPECT_EQ(r.names.victim, r.names.killer);
    EXPECT_EQ(r.fl.victimWeap, 10);
    EXPECT_EQ(r.fl.killerWeap, 10);
}

TEST(FragLine, UnrecognisedNamesAreReportedEveryTime) {
    const std::string line =
        "ScriptLog: F/19981005120000/DM-X/A/B/Telefragged/Botpack.ImpactHammer/minigun/0/0/0/0//Translator/\n";
    const std::string want =
        "Rip-Enviro-Err: Line: 7 Unrecognised <TELEFRAGGED>\n"
        "Rip-Weapon-Err: Line: 7 Unrecognised <BOTPACK.IMPACTHAMMER>\n"
        "Rip-Item-Err: Line: 7 Unrecognised <>\n"
        "Rip-Item-Err: Line: 7 Unrecognised <TRANSLATOR>\n";
    // Round two meets the same texts through the shared lookup and must print the same four lines.
    // The killer's minigun is known in lower case, so it adds none.
    for (int round = 0; round < 2; ++round) {
        const Ripped r = rip(line, 7);
        EXPECT_EQ(r.out, want);
        EXPECT_EQ(r.fl.dmgType, -1);
        EXPECT_EQ(r.fl.victimWeap, -1);
        EXPECT_EQ(r.fl.killerWeap, 0);
    }
    // the two items written alike: each gets its line, a known one neither
    const Ripped twice = rip("ScriptLog: F/19981005120000/DM-X/A/B/Shot/None/None/0/0/0/0/Translator/Translator/\n", 3);
    EXPECT_EQ(twice.out,
              "Rip-Item-Err: Line: 3 Unrecognised <TRANSLATOR>\n"
              "Rip-Item-Err: Line: 3 Unrecognised <TRANSLATOR>\n");
    EXPECT_EQ(rip("ScriptLog: F/19981005120000/DM-X/A/B/Shot/None/None/0/0/0/0/None/None/\n", 3).out, "");
}

TEST(FragLine, LongNamesStayWhole) {
    const std::string name(200, 'n');
    const Ripped r = rip("ScriptLog: F/19981005120000/M/" + name + "/B/Shot/None/None/0/0/0/0/None/None/\n");
    EXPECT_EQ(r.names.victim, name);
}

}  // namespace
