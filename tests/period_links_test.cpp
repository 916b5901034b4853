// The links between the sites of a run: one per period and "All time", the
// current site marked, each to the same page of the other site (a player
// page: to the same player's page there when pages are named after the
// players and the player has one there, else to its main page), relative to
// the site's folder.
#include <gtest/gtest.h>

#include <string>

#include "model/records.h"
#include "model/vocabulary.h"
#include "site/period_links.h"
#include "test_util.h"

namespace {

zedo::pathSet pathsWithCore(const std::string& core) {
    zedo::pathSet paths;
    for (size_t p = 0; p < zedo::pagelist.size(); ++p) paths.pageLink[p] = core + zedo::pagelist[p] + ".html";
    return paths;
}

std::string links(const zedo::glblInfo& g, int page, const std::string& core = "ZedoStats", int current = -1) {
    const zedo::pathSet paths = pathsWithCore(core);
    return zedo::test::captureFile([&](std::FILE* f) { zedo::PeriodLinks(f, paths, g, current, page); });
}

TEST(PeriodLinks, OneLinkPerSiteTheCurrentMarked) {
    zedo::glblInfo g;
    EXPECT_EQ(links(g, zedo::kPageMain), "") << "no period, no links";
    g.periods = {{"day", 1}, {"week", 7}};
    struct Case {
        int current;
        int page;
        const char* want;
    };
    const Case cases[] = {
        {-1, zedo::kPageMain,
         "<nav class=\"periods\" aria-label=\"Periods\">"
         "<a href=\"day/ZedoStats.html\" title=\"The last day\">day</a> "
         "<a href=\"week/ZedoStats.html\" title=\"The last 7 days\">week</a> "
         "<a href=\"ZedoStats.html\" aria-current=\"page\" title=\"The whole log\">All time</a></nav>\n"},
        {1, zedo::kPageRanking,
         "<nav class=\"periods\" aria-label=\"Periods\">"
         "<a href=\"../day/ZedoStatsRanking.html\" title=\"The last day\">day</a> "
         "<a href=\"../week/ZedoStatsRanking.html\" aria-current=\"page\" title=\"The last 7 days\">week</a> "
         "<a href=\"../ZedoStatsRanking.html\" title=\"The whole log\">All time</a></nav>\n"},
        {0, zedo::kPagePlayerStats,
         "<nav class=\"periods\" aria-label=\"Periods\">"
         "<a href=\"../day/ZedoStats.html\" aria-current=\"page\" title=\"The last day\">day</a> "
         "<a href=\"../week/ZedoStats.html\" title=\"The last 7 days\">week</a> "
         "<a href=\"../ZedoStats.html\" title=\"The whole log\">All time</a></nav>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(links(g, c.page, "ZedoStats", c.current), c.want) << c.current << " " << c.page;
    }
}

// A player page named after its player links to that player's page in the
// sites where the player has one, to the main page in the others.
TEST(PeriodLinks, APlayerPageLinksToTheSamePlayerWhereThereIsOne) {
    zedo::glblInfo g;
    g.periods = {{"day", 1}, {"week", 7}};
    g.plPages = {"ann", "bob"};                        // the week's players 0 and 1
    g.sitePages = {{"bob"}, {"ann", "bob"}, {"ann"}};  // the day, the week, the whole log
    zedo::pathSet paths = pathsWithCore("ZedoStats");
    paths.plLinkBase = "players/ZedoStatsPlayer";
    auto nav = [&](int player) {
        return zedo::test::captureFile(
            [&](std::FILE* f) { zedo::PeriodLinks(f, paths, g, 1, zedo::kPagePlayerStats, player); });
    };
    EXPECT_EQ(nav(0),
              "<nav class=\"periods\" aria-label=\"Periods\">"
              "<a href=\"../day/ZedoStats.html\" title=\"The last day\">day</a> "
              "<a href=\"../week/players/ZedoStatsPlayer-ann.html\" aria-current=\"page\" title=\"The last 7 "
              "days\">week</a> "
              "<a href=\"../players/ZedoStatsPlayer-ann.html\" title=\"The whole log\">All time</a></nav>\n");
    const std::string bob = nav(1);
    EXPECT_NE(bob.find("href=\"../day/players/ZedoStatsPlayer-bob.html\""), std::string::npos) << bob;
    EXPECT_NE(bob.find("href=\"../ZedoStats.html\""), std::string::npos) << bob;
    // numbered pages: the main pages, as before
    g.plPages.clear();
    EXPECT_EQ(nav(0).find("players/"), std::string::npos);
}

// A page name from zo.cfg cannot end the attribute or add markup.
TEST(PeriodLinks, PageNamesAreEscaped) {
    zedo::glblInfo g;
    g.periods = {{"day", 1}};
    const std::string out = links(g, zedo::kPageMain, "My \"Stats\"<&>\xe9");
    EXPECT_NE(out.find("href=\"day/My%20%22Stats%22%3C%26%3E%E9.html\""), std::string::npos) << out;
}

}  // namespace
