// The ranking pages of a whole run: the ranking tables show the ranked
// players as the ranking left them, also after a player list on the same or
// an earlier ranking page has re-sorted the player array.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/driver.h"
#include "model/vocabulary.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::captureStdout;
using zedo::test::occurrences;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

// A log of `players` players (more than are ranked) whose names sort in
// another order than their activity and their netto.
std::string mixedLog(int players, int lines) {
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    std::vector<std::string> names;
    for (int p = 0; p < players; ++p) {
        std::string name(1, static_cast<char>('A' + (p * 7) % 26));
        name += "layer";
        name += std::to_string(p);
        names.push_back(name);
    }
    std::string log;
    for (int l = 0; l < lines; ++l) {
        // low numbers fight more often, and win more often
        const int a = next() % players;
        const int b = next() % (a + 1);
        const bool suicide = next() % 17 == 0;
        const std::string& victim = names[static_cast<size_t>(next() % 3 == 0 ? b : a)];
        const std::string& killer = suicide ? victim : names[static_cast<size_t>(&victim == &names[a] ? b : a)];
        log += "ScriptLog: F/19981005120000/DM-Deck16/" + victim + "/" + killer +
               "/Shot/UnrealI.Minigun/UnrealI.Rifle/0/1/0/0/None/None/\n";
    }
    return log;
}

const char* const kRankingTables =
    "<!--Zedo TableRankFragMatrix-->\n"
    "<!--Zedo TableRankIntFragMatrix-->\n"
    "<!--Zedo TableRankDiffMatrix-->\n"
    "<!--Zedo TableRankIntDiffMatrix-->\n"
    "<!--Zedo TableRankPlayerNames-->\n"
    "<!--Zedo TableRankINTPlayerNames-->\n"
    "<!--Zedo TableRankSummery-->\n";

// The three ranking pages of a run on `log`; with `lists`, the frag matrix
// page starts with a name-sorted player list and the difference matrix page
// with a netto-sorted one.
std::vector<std::string> rankingPages(const std::string& log, bool lists) {
    TempDir dir;
    for (const char* page : zedo::pagelist)
        writeFile(std::string("headers/ZedoStats") + page + "Head.html", "<html>\n");
    writeFile("headers/ZedoStatsFragMatrixHead.html",
              std::string(lists ? "<!--Zedo TablePlayerNames-->\n" : "") + "===\n" + kRankingTables);
    writeFile("headers/ZedoStatsDiffMatrixHead.html",
              std::string(lists ? "<!--Zedo TablePlayerNetto-->\n" : "") + "===\n" + kRankingTables);
    writeFile("headers/ZedoStatsRankingHead.html", std::string("===\n") + kRankingTables);
    fs::create_directories("players");
    writeFile("game.log", log);
    std::string args[] = {"zedostats", "game.log"};
    char* argv[] = {args[0].data(), args[1].data()};
    int status = -1;
    captureStdout([&] { status = zedo::runZedostats(2, argv); });
    EXPECT_EQ(status, 0);
    std::vector<std::string> pages;
    for (const char* page : {"ZedoStatsFragMatrix.html", "ZedoStatsDiffMatrix.html", "ZedoStatsRanking.html"}) {
        const std::string text = readFile(page);
        const size_t tables = text.find("===\n");
        EXPECT_NE(tables, std::string::npos) << page;
        pages.push_back(tables == std::string::npos ? text : text.substr(tables + 4));
    }
    return pages;
}

TEST(RankingTablesOnPages, PlayerListsOnTheRankingPagesLeaveTheRankingTablesAlone) {
    const std::string log = mixedLog(40, 3000);
    const std::vector<std::string> plain = rankingPages(log, false);
    const std::vector<std::string> withLists = rankingPages(log, true);
    ASSERT_EQ(plain.size(), 3u);
    // 24 ranked players among 40 with statistics: a summary row each.
    EXPECT_EQ(occurrences(plain[2], "<td align=left nowrap><small>&nbsp;&nbsp;"), 24u);
    EXPECT_NE(plain[0].find("Top <font color=#ff8000>24</font>"), std::string::npos);
    for (size_t p = 0; p < plain.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(withLists[p] == plain[p]);
    }
}

}  // namespace
