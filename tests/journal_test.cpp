// The journal of a commit read back, and read as hostile input: nothing it
// says may lead a rename out of the site's folders.
#include "publish/journal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zedo;

namespace {

const std::vector<std::string> kFolders = {"./", "./players/", ""};

TEST(Journal, WhatIsWrittenIsReadBack) {
    // "" is the working folder, of page names without a folder (an empty path).
    Journal j{"vm", 4321, {}, {}};
    j.renames = {{"./players/", ".zedo-vm-4321-aB3dE6", "ZedoStatsPlayer0.html"},
                 {"./players/", ".zedo-vm-4321-xY9zQ1", "ZedoStatsPlayer12.html"},
                 {"./", ".zedo-vm-4321-pQ7rS2", "My Stats%\x01\xe9.html"},
                 {"", ".zedo-vm-4321-tU8vW3", "ZedoStats.html"}};
    const std::string text = journalText(j);
    EXPECT_EQ(text,
              "zedostats journal 1\nby vm 4321\nin ./players/\n.zedo-vm-4321-aB3dE6 ZedoStatsPlayer0.html\n"
              ".zedo-vm-4321-xY9zQ1 ZedoStatsPlayer12.html\nin ./\n.zedo-vm-4321-pQ7rS2 My%20Stats%25%01%E9.html\n"
              "in \n.zedo-vm-4321-tU8vW3 ZedoStats.html\nend\n");
    Journal back;
    std::vector<std::string> problems;
    ASSERT_TRUE(parseJournal(text, kFolders, back, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back.host, "vm");
    EXPECT_EQ(back.pid, 4321);
    ASSERT_EQ(back.renames.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.renames[i].folder, j.renames[i].folder);
        EXPECT_EQ(back.renames[i].temporary, j.renames[i].temporary);
        EXPECT_EQ(back.renames[i].page, j.renames[i].page);
    }
}

TEST(Journal, RemovalsFollowTheRenamesInAJournalOfTheNextFormat) {
    Journal j{"vm", 7, {{"./", ".zedo-vm-7-aB3dE6", ".zedostats.files"}}, {}};
    j.removals = {{"./", "old page.html"}, {"./players/", "ZedoStatsPlayer9.html"}};
    const std::string text = journalText(j);
    EXPECT_EQ(text,
              "zedostats journal 2\nby vm 7\nin ./\n.zedo-vm-7-aB3dE6 .zedostats.files\nremove old%20page.html\n"
              "in ./players/\nremove ZedoStatsPlayer9.html\nend\n");
    Journal back;
    std::vector<std::string> problems;
    ASSERT_TRUE(parseJournal(text, kFolders, back, problems));
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back.renames.size(), 1u);
    ASSERT_EQ(back.removals.size(), 2u);
    EXPECT_EQ(back.removals[1].folder, "./players/");
    EXPECT_EQ(back.removals[1].page, "ZedoStatsPlayer9.html");
    // in a journal of the first format, no line removes a page
    std::string first = text;
    first.replace(0, std::strlen("zedostats journal 2"), "zedostats journal 1");
    ASSERT_TRUE(parseJournal(first, kFolders, back, problems));
    EXPECT_TRUE(back.removals.empty());
    EXPECT_EQ(problems.size(), 2u);
}

TEST(Journal, DamagedTextIsNoJournal) {
    const std::string head = "zedostats journal 1\nby vm 1\nin ./\n";
    const std::vector<std::string> damaged = {
        "",
        "zedostats journal 1\nby vm 1\nin ./\n.zedo-vm-1-aaaaaa page.html\n",  // no end
        head + ".zedo-vm-1-aaaaaa page.html\nend",                             // no last line end
        "zedostats journal 3\nby vm 1\nend\n",                                 // another format
        "zedostats journal 1\nby vm x\nend\n",                                 // no pid
        "zedostats journal 1\nby vm 1\n.zedo-vm-1-aaaaaa page.html\nend\n",    // no folder
        head + ".zedo-vm-1-aaaaaa page.html extra\nend\n",                     // three names
        head + ".zedo-vm-1-aaaaaa\nend\n",                                     // one name
        head + ".zedo-vm-1-aaaaaa page%2.html\nend\n",                         // a cut escape
        head + ".zedo-vm-1-aaaaaa page%zz.html\nend\n",                        // no hex digits
        head + ".zedo-vm-1-aaaaaa pa\tge.html\nend\n",                         // a raw control byte
        head + ".zedo-vm-1-aaaaaa \nend\n",                                    // an empty name
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        Journal j;
        std::vector<std::string> problems;
        EXPECT_FALSE(parseJournal(text, kFolders, j, problems));
    }
}

TEST(Journal, RenamesThatCouldLeaveTheSiteAreLeftOut) {
    const std::string text =
        "zedostats journal 1\nby vm 1\n"
        "in /etc/\n.zedo-vm-1-aaaaaa passwd\n"                     // a folder the site does not write
        "in ./players/../../\n.zedo-vm-1-aaaaaa ZedoStats.html\n"  // a way out of the site
        "in ./\n"
        ".zedo-vm-1-aaaaaa ../ZedoStats.html\n"  // a page outside its folder
        ".zedo-vm-1-aaaaaa sub%2Fpage.html\n"    // a '/' written as an escape
        ".zedo-vm-1-aaaaaa ..\n"                 // the folder above
        "../.zedo-vm-1-aaaaaa ZedoStats.html\n"  // a temporary file outside
        "page.html ZedoStats.html\n"             // a page as the temporary file
        ".zedo-vm-1-aaaaaa .zedostats.lock\n"    // the site's own files
        ".zedo-vm-1-aaaaaa page%00.html\n"       // a NUL
        ".zedo-vm-1-bbbbbb ZedoStats.html\n"     // the one good rename
        "remove ../ZedoStats.html\n"             // a removal outside its folder
        "remove .zedostats.lock\n"               // the site's own files
        "remove .zedostats.files\n"
        "remove old.html\n"          // the one good removal
        "in /etc/\nremove passwd\n"  // a folder the site does not write
        "end\n";
    Journal j;
    std::vector<std::string> problems;
    ASSERT_TRUE(
        parseJournal("zedostats journal 2" + text.substr(std::strlen("zedostats journal 1")), kFolders, j, problems));
    ASSERT_EQ(j.renames.size(), 1u);
    ASSERT_EQ(j.removals.size(), 1u);
    EXPECT_EQ(j.removals[0].page, "old.html");
    EXPECT_EQ(j.renames[0].folder, "./");
    EXPECT_EQ(j.renames[0].temporary, ".zedo-vm-1-bbbbbb");
    EXPECT_EQ(j.renames[0].page, "ZedoStats.html");
    EXPECT_EQ(problems.size(), 13u);
    for (const std::string& p : problems) EXPECT_EQ(p.find('\0'), std::string::npos);
}

}  // namespace
