// The player card and the records and awards tables: escaped names, links
// only to pages that exist, and what they show when there is nothing.
#include "tables/awards_table.h"
#include "tables/player_card.h"
#include "tables/records_table.h"

#include <gtest/gtest.h>

#include <string>

#include "feat_fixtures.h"
#include "stats/weapon_stats.h"
#include "test_util.h"

using namespace zedo;
using namespace zedo::test::feats;

namespace {

// Hands the writer a temporary file and returns, as one string, the bytes it left there, so that a
// test can search the HTML of a function that writes to a FILE*.
template <class Fn>
std::string written(Fn&& write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::fflush(f);
    std::string text;
    std::rewind(f);
    // The character is held in an int so that EOF stays apart from a 0xFF byte. A byte such as the
    // 0xE9 in P2's name comes back as 233 and is cast to the same char.
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// Sets the one path the player links need. A link is this base, the player's number and ".html",
// so P0 becomes players/ZedoStatsPlayer0.html.
pathSet sitePaths() {
    pathSet paths;
    paths.plLinkBase = "players/ZedoStatsPlayer";
    return paths;
}

// P0 kills P1 three times in a row, P2 kills P0 once; only P0 and P1 have
// pages (the two most active).
struct Site : TalliedRun {
    // The base computes the tallies and feats first, under the plain names P0 to P2; the names are
    // replaced afterwards. Incidents are 4 for P0, 3 for P1 and 1 for P2, which leaves P2 without
    // a page.
    Site() : TalliedRun({{0, 0, 1, 10}, {0, 0, 1, 11}, {0, 0, 1, 12}, {0, 2, 0, 100}}, 2) {
        g.plNames = {"<b>Tom&Jerry", "\"Q\"", "Sk\xe9lla<"};
        // Each record has a name of its own beside the list in g, so both are changed. The lookup
        // goes by the player's number, not by the record's position.
        for (plyrInfo& p : table.records) p.name = g.plNames[static_cast<size_t>(p.index)];
    }
    // The position counts within table.players. The page is written anew at each call, so a test
    // can change g between two cards.
    std::string card(int position) {
        return written([&](std::FILE* f) { PlayerCard(f, sitePaths(), g, table.players, position); });
    }
};

TEST(FeatTables, RecordsEscapeNamesAndLinkThePlayersPage) {
    Site s;
    const std::string html = written([&](std::FILE* f) { TableRecords(f, sitePaths(), s.g); });
    EXPECT_NE(html.find("data-zs-sortable"), std::string::npos);
    // The stamp is that of the third kill, at second 12, not of the death that ended the spree at
    // second 100.
    EXPECT_NE(html.find("<td><small>Best spree</small></td>"
                        "<td><small><a href=\"players/ZedoStatsPlayer0.html\">&lt;b&gt;Tom&amp;Jerry</a></small></td>"
                        "<td align=right><small>3</small></td><td><small>DM-0</small></td>"
                        "<td><small>1998-07-05 00:00:12</small></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("Best multi-kill"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
}

TEST(FeatTables, AwardsLinkOnlyPlayersWithAPage) {
    Site s;
    // These rows are added by hand to those computed: one for P2, who has no page and must appear
    // as plain text, and one for P1, who has a page.
    s.g.feats.awards.push_back(Award{AwardKind::kDeaths, -1, 2, 7});
    s.g.feats.awards.push_back(Award{AwardKind::kBestNetto, -1, 1, -33.333});
    const std::string html = written([&](std::FILE* f) { TableAwards(f, sitePaths(), s.g); });
    EXPECT_NE(html.find("<td><small>Most deaths</small></td><td><small>Sk\xe9lla&lt;</small></td>"
                        "<td align=right nowrap><small>7</small></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<a href=\"players/ZedoStatsPlayer1.html\">&quot;Q&quot;</a></small></td>"
                        "<td align=right nowrap><small>-33.3%</small></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("Most frags with "), std::string::npos);
    EXPECT_EQ(html.find("weapons/"), std::string::npos);  // a site without the weapon pages
    // with them, the weapon's name links to its page
    s.g.weaponBoards = std::make_shared<const WeaponBoards>();
    // A default WeaponBoards is enough to turn the links on.
    EXPECT_NE(written([&](std::FILE* f) {
                  TableAwards(f, sitePaths(), s.g);
              }).find("<td><small>Most frags with <a href=\"weapons/"),
              std::string::npos);
}

TEST(FeatTables, EmptyTablesSaySo) {
    glblInfo g;
    EXPECT_NE(written([&](std::FILE* f) { TableRecords(f, sitePaths(), g); }).find("No kills yet"), std::string::npos);
    EXPECT_NE(written([&](std::FILE* f) { TableAwards(f, sitePaths(), g); }).find("No awards yet"), std::string::npos);
    PlayerList none;
    // Unlike the two tables, the card of a position outside the list writes nothing at all.
    EXPECT_EQ(written([&](std::FILE* f) { PlayerCard(f, sitePaths(), g, none, 0); }), "");
}

TEST(FeatTables, TheCardShowsPlacesRivalsAndFeats) {
    Site s;
    const std::string p0 = s.card(0);  // the array is in player-number order
    // Label and value are matched as neighbouring cells, so a value found under another label does
    // not pass.
    auto row = [](const std::string& label, const std::string& value) {
        return "<small>" + label + "</small></td><td><small>" + value + "</small></td></tr>";
    };
    EXPECT_NE(p0.find(row("Activity", "1 of 3")), std::string::npos) << p0;
    EXPECT_NE(p0.find(row("Frags", "3")), std::string::npos);
    // 3 frags and 1 death: (3 - 1) / (3 + 1) is 50%.
    EXPECT_NE(p0.find(row("Netto", "50.0%")), std::string::npos);
    EXPECT_NE(p0.find(row("Favourite weapon", "Minigun (3 frags)")), std::string::npos) << p0;
    // P2 has no page: the name without a link
    EXPECT_NE(p0.find(row("Nemesis", "Sk\xe9lla&lt; (1 kill)")), std::string::npos) << p0;
    EXPECT_NE(p0.find(row("Favourite victim", "<a href=\"players/ZedoStatsPlayer1.html\">&quot;Q&quot;</a> (3 kills)")),
              std::string::npos);
    EXPECT_NE(p0.find(row("Best spree", "3 kills")), std::string::npos);
    EXPECT_NE(p0.find(row("Best multi-kill", "3 kills")), std::string::npos);
    EXPECT_NE(p0.find(row("First bloods", "1")), std::string::npos);
    EXPECT_NE(p0.find(row("First seen", "1998-07-05 00:00:10")), std::string::npos);
    EXPECT_NE(p0.find(row("Days played", "1")), std::string::npos);
    EXPECT_NE(p0.find("<small>Ranking</small></td><td><small>"), std::string::npos);

    const std::string p1 = s.card(1);
    EXPECT_NE(p1.find(row("Favourite victim", "-")), std::string::npos) << p1;
    EXPECT_NE(p1.find(row("Best multi-kill", "-")), std::string::npos);
    EXPECT_NE(p1.find(row("Favourite weapon", "-")), std::string::npos);
    // Place 0 stands for a player outside the ranking; it is set by hand to reach that text.
    s.g.feats.players[1].rankPlace = 0;
    EXPECT_NE(s.card(1).find(row("Ranking", "not ranked")), std::string::npos);
}

}  // namespace
