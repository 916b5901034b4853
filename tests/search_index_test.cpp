// The search's own index of thousands of players, formatted in blocks.
#include "site/search_index.h"

#include <gtest/gtest.h>

#include <string>

#include "many_players.h"

using namespace zedo;

// The same text on every number of threads, with the players missing from
// the list and the hidden ones left out, at the first place and at the
// edges of the blocks.
TEST(SearchIndex, TheTextIsTheSameOnEveryNumberOfThreads) {
    test::ManyPlayers run(9000);
    const PlayerList shown = run.shownWithout({0, 4095, 4096});
    run.hide({1, 8191});
    auto text = [&](int threads) {
        std::string out;
        writeSearchIndex(
            run.paths, run.g, shown, [&](std::string_view piece) { out += piece; }, threads);
        return out;
    };
    const std::string one = text(1);
    EXPECT_EQ(one, searchIndexText(run.paths, run.g, shown));
    // the first listed: P2, who killed P3 once and was killed by P1, with a page
    EXPECT_EQ(one.rfind("window.zedoSearch={\"version\":1,\"players\":[\n[\"P2\",\"players/Zedo2.html\",1,1,0,0.0,"
                        "\"1998-10-07\"],\n[\"P3\",",
                        0),
              0u)
        << one.substr(0, 120);
    EXPECT_NE(one.find("\n[\"T\\u00e9l \\u0026 \\u003c\\u0022Bob\\u0022\\u003e\\u0001\",\"players/Zedo5.html\","),
              std::string::npos);
    EXPECT_EQ(one.find("\"P4095\""), std::string::npos);
    EXPECT_EQ(one.find("\"P8191\""), std::string::npos);
    EXPECT_NE(one.find("\n[\"P4097\",null,"), std::string::npos);  // no page
    EXPECT_EQ(one.substr(one.size() - 5), "\n]};\n");
    for (const int threads : {2, 3, 8}) EXPECT_EQ(text(threads), one) << threads << " threads";
}
