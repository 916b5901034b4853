// The rating's history as data, for thousands of players formatted in blocks.
#include "site/rating_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "many_players.h"

using namespace zedo;

// The same text on every number of threads; the hidden players and those
// missing from the list are left out, at the first place and at the edges
// of the blocks.
TEST(RatingJson, TheHistoryIsTheSameOnEveryNumberOfThreads) {
    test::ManyPlayers run(5000);
    const PlayerList shown = run.shownWithout({0, 2047});
    run.hide({1, 2048});
    auto text = [&](int threads) {
        std::string out;
        writeRatingHistory(
            run.g, shown, [&](std::string_view piece) { out += piece; }, threads);
        return out;
    };
    const std::string one = text(1);
    // P2 was killed by P1 on the second day and killed P3 on the third
    EXPECT_EQ(one.rfind("{\"schema\":\"zedostats/rating-history\",\"schema_version\":1,\"last_day\":\"1998-10-24\","
                        "\"players\":[\n{\"name\":\"P2\",\"days\":[[\"1998-10-06\",",
                        0),
              0u)
        << one.substr(0, 160);
    const nlohmann::json data = nlohmann::json::parse(one);
    ASSERT_EQ(data["players"].size(), 4996u);
    EXPECT_EQ(data["players"][3]["name"], "T\xc3\xa9l & <\"Bob\">\x01");
    EXPECT_EQ(data["players"][3]["days"].size(), 2u);
    EXPECT_EQ(one.find("\"P2047\""), std::string::npos);
    EXPECT_EQ(one.find("\"P2048\""), std::string::npos);
    EXPECT_EQ(one.find('<'), std::string::npos);
    for (const int threads : {2, 3, 8}) EXPECT_EQ(text(threads), one) << threads << " threads";
}
