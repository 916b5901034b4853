// The rating's tables and chart, on little logs written by hand.
#include "tables/rating_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "feat_fixtures.h"
#include "many_players.h"
#include "model/vocabulary.h"
#include "stats/rating.h"
#include "stats/rating_rivals.h"
#include "tables/feat_names.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::occurrences;
using zedo::test::feats::Line;
using zedo::test::feats::TalliedRun;

namespace {

constexpr int kDay = 86400;
constexpr int kEvening = 20 * 3600;

struct RatedRun : TalliedRun {
    pathSet paths;
    explicit RatedRun(const std::vector<Line>& lines, int statPlayers = -1) : TalliedRun(lines, statPlayers) {
        paths.plLinkBase = "players/ZedoStatsPlayer";
        paths.pageLink[kPageMain] = "ZedoStats.html";
        g.ratings = rateByDay(g, Settings{});
    }
    int cur = 0;  // the page's player
    // Puts the player `n` at cur.
    const PlayerList& at(int n) {
        for (size_t i = 0; i < table.players.size(); ++i)
            if (table.players[i]->index == n) cur = static_cast<int>(i);
        return table.players;
    }
};

// Player 0 kills player 1 three times on the first day; on the second, 2
// kills 3. Players 0 and 1 have a page; 1's name needs escaping.
TEST(RatingTables, TheListByTheCautiousEstimate) {
    RatedRun run({{0, 0, 1, kEvening}, {0, 0, 1, kEvening + 60}, {0, 0, 1, kEvening + 120}, {0, 2, 3, kDay + kEvening}},
                 2);
    run.g.plNames[1] = "Tom & <Jerry>";
    const std::string head =
        "<table border=1 cellpadding=2 cellspacing=0 class=zs-rating data-zs-sortable data-zs-rating>\n"
        "  <tr bgcolor=#581C3E><th>#</th><th>Player</th><th>Rating</th><th>&plusmn;2RD</th><th>Games</th>"
        "<th>Last day</th><th>7 days</th><th>Status</th></tr>\n";
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableRating(f, run.paths, run.g, 0); }),
              head +
                  "  <tr><td align=right>1</td><td><a href=\"players/ZedoStatsPlayer0.html\">P0</a></td>"
                  "<td align=right>1800</td><td align=right>456</td><td align=right>3</td><td align=right>0</td>"
                  "<td align=right>+300</td><td>provisional</td></tr>\n"
                  "  <tr><td align=right>2</td><td>P2</td><td align=right>1662</td><td align=right>581</td>"
                  "<td align=right>1</td><td align=right>+162</td><td align=right>+162</td><td>provisional</td></tr>\n"
                  "  <tr><td align=right>3</td><td>P3</td><td align=right>1338</td><td align=right>581</td>"
                  "<td align=right>1</td><td align=right>-162</td><td align=right>-162</td><td>provisional</td></tr>\n"
                  "  <tr><td align=right>4</td><td><a href=\"players/ZedoStatsPlayer1.html\">Tom &amp; "
                  "&lt;Jerry&gt;</a></td><td align=right>1200</td><td align=right>456</td><td align=right>3</td>"
                  "<td align=right>0</td><td align=right>-300</td><td>provisional</td></tr>\n"
                  "</table>\n");
    // the top: the first rows, not marked for the sort and the search
    const std::string top = captureFile([&](std::FILE* f) { TableRating(f, run.paths, run.g, 1); });
    EXPECT_EQ(top.rfind("<table border=1 cellpadding=2 cellspacing=0 class=zs-rating>\n", 0), 0u);
    EXPECT_EQ(occurrences(top, "<tr>"), 1u);
    EXPECT_EQ(ratingPageLink(run.paths), "ZedoStatsRating.html");
}

// The list of thousands of players, its rows formatted in blocks: the same
// bytes on every number of threads, the hidden players left out.
TEST(RatingTables, TheLongListIsTheSameOnEveryNumberOfThreads) {
    test::ManyPlayers run(9000);
    run.hide({run.g.ratings->byPlace[0], run.g.ratings->byPlace[4096]});
    auto table = [&](int threads) {
        return captureFile([&](std::FILE* f) { TableRating(f, run.paths, run.g, 0, threads); });
    };
    const std::string one = table(1);
    EXPECT_EQ(occurrences(one, "<tr>"), 8998u);
    EXPECT_EQ(occurrences(one, "\n"), 9001u);
    EXPECT_NE(one.find("<td><a href=\"players/Zedo5.html\">T\xe9l &amp; &lt;&quot;Bob&quot;&gt;\x01</a></td>"),
              std::string::npos);
    for (const int threads : {2, 8}) EXPECT_EQ(table(threads), one) << threads << " threads";
}

// The figures of the list round as printf's "%.0f" and "%+.0f" do: ties to
// even, the sign of a negative figure that rounds to 0, and figures too
// large for a whole number.
TEST(RatingTables, TheListsFiguresRoundAsPrintfDoes) {
    const double figures[] = {1500.5, 1501.5, -0.4, -0.0, 0.25, 2.5, -2.5, -1.49, 1e17, 4503599627370497.0, 1e300};
    glblInfo g;
    auto ratings = std::make_shared<Ratings>();
    for (const double v : figures) {
        PlayerRating p;
        p.r = v;
        p.rd = v / 2;
        p.dayChange = v;
        p.weekChange = -v;
        p.place = static_cast<int>(ratings->players.size()) + 1;
        ratings->byPlace.push_back(static_cast<int>(ratings->players.size()));
        ratings->players.push_back(p);
        g.plNames.push_back("P");
    }
    g.ratings = ratings;
    std::string rows;
    auto printed = [](const char* format, double v) {
        char text[400];
        std::snprintf(text, sizeof text, format, v);
        return std::string(text);
    };
    auto change = [&](double v) { return std::round(v) == 0.0 ? std::string("0") : printed("%+.0f", std::round(v)); };
    for (const PlayerRating& p : ratings->players)
        rows += "  <tr><td align=right>" + std::to_string(p.place) + "</td><td>P</td><td align=right>" +
                printed("%.0f", p.r) + "</td><td align=right>" + printed("%.0f", 2.0 * p.rd) +
                "</td><td align=right>0</td><td align=right>" + change(p.dayChange) + "</td><td align=right>" +
                change(p.weekChange) + "</td><td>" + (p.provisional() ? "provisional" : "") + "</td></tr>\n";
    const std::string table = captureFile([&](std::FILE* f) { TableRating(f, pathSet{}, g, 0); });
    const size_t body = table.find("</tr>\n") + 6;
    EXPECT_EQ(table.substr(body, table.size() - body - 9), rows);
}

// Only gains of the last day of play count, the biggest first, at most 5.
TEST(RatingTables, ClimbersOfTheLastDayOfPlay) {
    std::vector<Line> lines = {{0, 0, 1, kEvening}};  // a gain on the first day only
    for (int p = 0; p < 7; ++p) {
        for (int k = 0; k <= p; ++k) lines.push_back({0, 2 + 2 * p, 3 + 2 * p, kDay + kEvening + 10 * (p * 8 + k)});
    }
    RatedRun run(lines);
    const std::string html = captureFile([&](std::FILE* f) { TableRatingClimbers(f, run.paths, run.g); });
    EXPECT_NE(html.find("<caption>Biggest climbers of 1998-07-06</caption>"), std::string::npos);
    EXPECT_EQ(occurrences(html, "<tr><td>"), 5u);
    // seven kills beat six: the winner of the most games gains the most
    EXPECT_LT(html.find(">P14<"), html.find(">P12<"));
    for (const char* absent : {">P0<", ">P4<", ">P3<"}) EXPECT_EQ(html.find(absent), std::string::npos) << absent;
}

// Every opponent, the most games first, the first ten shown and the rest
// behind a <details>; the expected share from both ratings.
TEST(RatingTables, RivalsOfAPlayer) {
    std::vector<Line> lines;
    for (int o = 1; o <= 12; ++o) {
        for (int k = 0; k < 13 - o; ++k) lines.push_back({0, 0, o, kEvening + 100 * o + k});
    }
    lines.push_back({0, 12, 0, kEvening + 5000});
    lines.push_back({0, 12, 0, kEvening + 5001});
    RatedRun run(lines);
    const std::string html =
        captureFile([&](std::FILE* f) { TablePlayerRivals(f, run.paths, run.g, run.at(0), run.cur); });
    EXPECT_EQ(occurrences(html, "<details class=zs-more><summary>2 more opponents</summary>\n"), 1u);
    EXPECT_EQ(occurrences(html, "<tr><td>"), 12u);
    EXPECT_LT(html.find(">P1<"), html.find(">P2<"));
    EXPECT_LT(html.find("</table>\n<details"), html.find(">P11<"));
    EXPECT_NE(html.find("Nemesis: <a href=\"players/ZedoStatsPlayer12.html\">P12</a> &middot; Favourite victim: "
                        "<a href=\"players/ZedoStatsPlayer1.html\">P1</a>"),
              std::string::npos);
    // against player 12: one kill, two deaths
    const Glicko2 a = glicko2Of(run.g.ratings->players[0]);
    const Glicko2 b = glicko2Of(run.g.ratings->players[12]);
    const double g = 1.0 / std::sqrt(1.0 + 3.0 * (a.phi * a.phi + b.phi * b.phi) / (M_PI * M_PI));
    const std::string expected = featNumber("%.0f", 100.0 / (1.0 + std::exp(-g * (a.mu - b.mu))));
    EXPECT_NE(html.find(">P12</a></td><td align=right>1</td><td align=right>2</td><td align=right>-1</td>"
                        "<td align=right>33%</td><td align=right>" +
                        expected + "%</td></tr>"),
              std::string::npos);
    // the compact page's: the first five, the others counted, no line above
    const std::string compact =
        captureFile([&](std::FILE* f) { TablePlayerRivals(f, run.paths, run.g, run.at(0), run.cur, false); });
    EXPECT_EQ(occurrences(compact, "<tr><td>"), 5u);
    EXPECT_TRUE(compact.ends_with("</table>\n<p class=zs-more>and 7 more opponents</p>\n")) << compact;
    EXPECT_EQ(compact.find("Nemesis"), std::string::npos);
    EXPECT_EQ(html.substr(html.find("<table")).substr(0, 300), compact.substr(0, 300));
    // counted by a pass of its own for a player the run did not foresee
    EXPECT_EQ(rivalsOf(run.g, Ratings{}, 12), (std::vector<Rival>{{0, 2, 1}}));
}

TEST(RatingTables, TheCardAndTheChartOfAPlayer) {
    RatedRun run({{0, 0, 1, kEvening}, {0, 1, 0, kDay + kEvening}, {0, 0, 1, 2 * kDay + kEvening}});
    run.g.plNames[0] = run.table.players[0]->name = "<A>";
    const PlayerList& players = run.at(0);
    const PlayerRating& p = run.g.ratings->players[0];
    const std::string card =
        captureFile([&](std::FILE* f) { PlayerRatingCard(f, run.paths, run.g, players, run.cur); });
    EXPECT_NE(card.find("<small>" + featNumber("%.0f", p.r) + " &plusmn; " + featNumber("%.0f", 2 * p.rd) +
                        " (provisional)</small>"),
              std::string::npos);
    EXPECT_NE(card.find("<small>Place</small></td><td><small>" + std::to_string(p.place) + " of 2</small>"),
              std::string::npos);
    const std::string chart = captureFile([&](std::FILE* f) { PlayerChartRating(f, run.g, players, run.cur); });
    EXPECT_NE(chart.find("<title>&lt;A&gt;: skill rating by day played</title>"), std::string::npos);
    EXPECT_EQ(occurrences(chart, "<circle "), 3u);
    const size_t band = chart.find("<polygon class=\"zs-band\"");
    ASSERT_NE(band, std::string::npos);
    const std::string points = chart.substr(band, chart.find("/>", band) - band);
    EXPECT_EQ(occurrences(points, ","), 6u);  // three days up, three back
    // the compact page's lean card and chart: the same figures, the same band
    const std::string leanCard =
        captureFile([&](std::FILE* f) { PlayerRatingCard(f, run.paths, run.g, players, run.cur, true); });
    EXPECT_EQ(leanCard,
              "<table class=\"zs-rating-card zs-lean\">\n<caption>Skill Rating</caption>\n"
              "<tr><th>Rating<td>" +
                  featNumber("%.0f", p.r) + " &plusmn; " + featNumber("%.0f", 2 * p.rd) +
                  " (provisional)\n<tr><th>Place<td>" + std::to_string(p.place) + " of 2\n<tr><th>Games<td>" +
                  std::to_string(p.games) + "\n" + leanCard.substr(leanCard.find("<tr><th>Last day")));
    EXPECT_EQ(occurrences(leanCard, "<tr><th>"), 5u);
    const std::string leanChart =
        captureFile([&](std::FILE* f) { PlayerChartRating(f, run.g, players, run.cur, true); });
    const std::string bandOpen = "<polygon class=\"zs-band\" points=\"";
    const size_t leanBand = leanChart.find(bandOpen);
    ASSERT_NE(leanBand, std::string::npos);
    const size_t from = leanBand + bandOpen.size();
    std::string fullPoints = points.substr(points.find("points=\"") + 8);
    fullPoints.pop_back();  // the closing quote
    EXPECT_EQ(leanChart.substr(from, leanChart.find('"', from) - from), fullPoints);
    EXPECT_EQ(occurrences(leanChart, "</title></circle>"), 3u);
    EXPECT_EQ(leanChart.find("fill="), std::string::npos);
    // a player who never played a game has no chart
    RatedRun alone({{0, 0, 0, kEvening}, {0, 1, 2, kEvening}});
    EXPECT_EQ(captureFile([&](std::FILE* f) { PlayerChartRating(f, alone.g, alone.at(0), alone.cur); }), "");
}

}  // namespace
