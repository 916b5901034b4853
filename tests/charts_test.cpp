// The SVG charts: bars, gaps, titles and descriptions, scales and labels.
#include "tables/charts_player.h"
#include "tables/charts_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "base/dates.h"
#include "fixtures.h"
#include "model/records.h"
#include "site/template.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::occurrences;

namespace {

// The date `days` days after 1 Oct 1998, as a stamp's date.
int dateAfter(int days) {
    // Adds in day numbers, so month ends take care of themselves, and then drops the hyphens: 40
    // days on is 1998-11-10, which becomes 19981110.
    const std::string iso = dayText(dayOfStamp(19981001, 120000, 0) + days);
    return std::stoi(iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2));
}

// The least a chart needs: frag lines and players named by number. The players list points into
// records, so records must not grow after construction, and a copy of a ChartRun would still point
// into the old one.
struct ChartRun {
    glblInfo g;
    std::vector<plyrInfo> records;
    PlayerList players;

    explicit ChartRun(const std::vector<fragLine>& lines) {
        g.fragLines = lines;
        g.fragLineCount = static_cast<int>(lines.size());
        int count = 0;
        // Player numbers are indexes, so the count is the highest number in the lines plus 1.
        // Without lines it is 0 and there are no players.
        for (const fragLine& f : lines) count = std::max({count, f.victim + 1, f.killer + 1});
        // Sized in one go before the loop takes addresses; growing it there could move the records
        // and leave the earlier pointers dangling.
        records.resize(static_cast<size_t>(count));
        for (int p = 0; p < count; ++p) {
            records[static_cast<size_t>(p)].index = p;
            records[static_cast<size_t>(p)].name = test::numbered("P", p);
            players.push_back(&records[static_cast<size_t>(p)]);
        }
        g.plCount = count;
    }
    std::string days() const {
        return captureFile([&](std::FILE* o) { ChartDays(o, g, Settings{}); });
    }
    std::string hours() const {
        return captureFile([&](std::FILE* o) { ChartHours(o, g, Settings{}); });
    }
    std::string weekdays() const {
        return captureFile([&](std::FILE* o) { ChartWeekdays(o, g, Settings{}); });
    }
    // The number is a place in the players list and is passed on unchecked; the test of empty
    // charts asks for place 0 of an empty list.
    std::string player(int at) {
        return captureFile([&](std::FILE* o) { PlayerChartDays(o, g, Settings{}, players, at); });
    }
};

// The text after the first open, searched from the given place, up to the next close. A missing
// open gives an empty string; a missing close gives the rest of the text, as substr cuts the
// length down.
std::string between(const std::string& s, const std::string& open, const std::string& close, size_t from = 0) {
    const size_t a = s.find(open, from);
    if (a == std::string::npos) return {};
    const size_t b = s.find(close, a + open.size());
    return s.substr(a + open.size(), b - a - open.size());
}

std::string descOf(const std::string& svg) { return between(svg, "<desc>", "</desc>"); }

// The titles of the bars in drawing order, still escaped as in the SVG. A title is found only
// directly after its bar's opening tag, so the title of the whole chart is left out.
std::vector<std::string> barTitles(const std::string& svg) {
    std::vector<std::string> titles;
    const std::regex bar(R"re(<rect class="zs-bar"[^>]*><title>([^<]*)</title>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
        titles.push_back((*it)[1]);
    return titles;
}

// The x positions of the axis labels and their texts.
std::vector<std::pair<double, std::string>> axisLabels(const std::string& svg) {
    std::vector<std::pair<double, std::string>> labels;
    // Narrowed to the axis group first, as the numbers of the scale are text elements too.
    const std::string axis = between(svg, "<g class=\"zs-axis\"", "</g>");
    const std::regex text(R"re(<text x="([0-9.]+)" y="[0-9.]+">([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(axis.begin(), axis.end(), text); it != std::sregex_iterator(); ++it)
        labels.emplace_back(std::stod((*it)[1]), (*it)[2]);
    return labels;
}

// Labels centred at their x, at most 8 units a character: no two overlap and
// none passes the edges of the viewBox.
void expectLabelsApart(const std::string& svg, const std::string& what) {
    const auto labels = axisLabels(svg);
    for (size_t i = 0; i < labels.size(); ++i) {
        // Half the assumed width: a label of 5 characters such as Oct 5 counts as 40 units, so at
        // x = 240 it takes up 220 to 260.
        const double half = labels[i].second.size() * 8 / 2.0;
        EXPECT_GE(labels[i].first - half, 0) << what;
        EXPECT_LE(labels[i].first + half, 480) << what;
        if (i > 0) {
            const double prevHalf = labels[i - 1].second.size() * 8 / 2.0;
            // Comparing neighbours is enough: if each label starts at or after the end of the one
            // before it, no two labels overlap.
            EXPECT_GE(labels[i].first - half, labels[i - 1].first + prevHalf) << what << ": " << labels[i].second;
        }
    }
}

// The gap case plays on days 0, 1 and 40: the description counts the 41 calendar days of the span,
// while bars are drawn only for the 3 days with play.
TEST(Charts, DayChartCases) {
    struct Case {
        const char* name;
        std::vector<int> playDays;  // days after 1 Oct 1998 with one incident each
        size_t bars;
        const char* first;  // the first bar's title
        const char* desc;   // a part of the description
    } cases[] = {
        {"one day", {0}, 1, "1998-10-01, Thursday: 1 incident", "1 day, 1998-10-01 to 1998-10-01"},
        {"a gap of weeks", {0, 1, 40}, 3, "1998-10-01, Thursday: 1 incident", "41 days, 1998-10-01 to 1998-11-10"},
        {"150 days",
         {},
         120,
         "1998-11-01, Sunday: 1 incident",
         "The last 120 days of the log, 1998-11-01 to 1999-02-28"},
    };
    // Days 0 to 150, one more than 30 past the limit of 120: the chart keeps days 31 to 150, which
    // are 1 November 1998 to 28 February 1999.
    for (int d = 0; d < 151; ++d) cases[2].playDays.push_back(d);
    for (const Case& c : cases) {
        std::vector<fragLine> lines;
        // Eight in the evening lies well away from the 06:00 start of a day, so the day of play is
        // the calendar date.
        for (int d : c.playDays) lines.push_back(test::stampedFrag(dateAfter(d), 200000));
        const std::string svg = ChartRun(lines).days();
        const auto titles = barTitles(svg);
        // Asserted, not expected, because front() on an empty list is undefined.
        ASSERT_EQ(titles.size(), c.bars) << c.name;
        EXPECT_EQ(titles.front(), c.first) << c.name;
        EXPECT_NE(descOf(svg).find(c.desc), std::string::npos) << c.name << ": " << descOf(svg);
        EXPECT_NE(svg.find("viewBox=\"0 0 480 174\""), std::string::npos) << c.name;
        EXPECT_NE(svg.find("role=\"img\""), std::string::npos) << c.name;
        expectLabelsApart(svg, c.name);
    }
}

TEST(Charts, ADayWithoutPlayIsAGapAndTheBarsKeepTheirPlaces) {
    // Days 0 and 40 of 41: the first bar at the left, the last at the right.
    const std::string svg =
        ChartRun({test::stampedFrag(dateAfter(0), 200000), test::stampedFrag(dateAfter(40), 200000)}).days();
    const std::regex x(R"re(<rect class="zs-bar" x="([0-9.]+)")re");
    std::vector<double> xs;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), x); it != std::sregex_iterator(); ++it)
        xs.push_back(std::stod((*it)[1]));
    ASSERT_EQ(xs.size(), 2u);
    // Were the bars packed without the gap, the second would start near the middle of the 480
    // units and not past 440.
    EXPECT_LT(xs[0], 40);
    EXPECT_GT(xs[1], 440);
    EXPECT_NE(descOf(svg).find("2 days with play"), std::string::npos);
}

// The third frag goes back two days, and the last one comes before all the others. The one at
// 01:00 on 6 October belongs to 5 October, as a day starts at 06:00, so the order of the lines and
// the day limit are tried together.
TEST(Charts, StampsSteppingBackGiveTheSameCharts) {
    std::vector<fragLine> lines = {test::stampedFrag(19981005, 200000), test::stampedFrag(19981007, 210000),
                                   test::stampedFrag(19981005, 230000), test::stampedFrag(19981006, 10000),
                                   test::stampedFrag(19981004, 220000, 1, 0)};
    // Built before the sort below: the constructor copies the lines, so this run keeps the order
    // that steps back.
    ChartRun back(lines);
    std::sort(lines.begin(), lines.end(), [](const fragLine& a, const fragLine& b) {
        return stampSeconds(a.date, a.time) < stampSeconds(b.date, b.time);
    });
    ChartRun ordered(lines);
    EXPECT_EQ(back.days(), ordered.days());
    EXPECT_EQ(back.hours(), ordered.hours());
    EXPECT_EQ(back.weekdays(), ordered.weekdays());
    EXPECT_EQ(back.player(0), ordered.player(0));
}

TEST(Charts, HourChartHas24BarsAndNamesAnHourWithoutPlay) {
    std::vector<fragLine> lines;
    // Hour 6 gets no frag, hour 21 gets five a second apart and the other 22 hours get one each:
    // 22 + 5 = 27 incidents.
    for (int h = 0; h < 24; ++h)
        if (h != 6)
            for (int n = 0; n < (h == 21 ? 5 : 1); ++n) lines.push_back(test::stampedFrag(19981005, h * 10000 + n));
    const std::string svg = ChartRun(lines).hours();
    const auto titles = barTitles(svg);
    ASSERT_EQ(titles.size(), 24u);
    // The bars start at midnight, not at the 06:00 start of a day, so a title's index is its hour.
    EXPECT_EQ(titles[6], "06:00 to 07:00: 0 incidents");
    EXPECT_EQ(titles[21], "21:00 to 22:00: 5 incidents");
    EXPECT_EQ(titles[23], "23:00 to 00:00: 1 incident");
    EXPECT_EQ(descOf(svg),
              "Incidents by the hour of the server's clock, 27 incidents in all. Busiest hour: 21:00 to 22:00, 5 "
              "incidents. Quietest hour: 06:00 to 07:00, 0 incidents.");
    EXPECT_EQ(between(svg, "<title>", "</title>"), "Incidents by hour of the day");
    expectLabelsApart(svg, "hours");
}

TEST(Charts, WeekdayChartByteForByte) {
    // Monday twice, Sunday once; the week starts on Monday.
    const std::string svg = ChartRun({test::stampedFrag(19981005, 200000), test::stampedFrag(19981005, 210000),
                                      test::stampedFrag(19981011, 210000)})
                                .weekdays();
    // Seven places share the 456 units from 16 to 472, about 65.1 each. A bar of 52 is centred in
    // its place, so the first starts at 16 + 6.6 = 22.6 and its label stands at 48.6. The height
    // of 140 stands for 2 incidents, so Sunday's single one is 70 high. Tuesday to Saturday are
    // all at 0, and the description names the first of them as the quietest.
    EXPECT_EQ(svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"zs-chart zs-chart-weekdays\" role=\"img\" "
              "viewBox=\"0 0 480 174\" width=\"100%\" preserveAspectRatio=\"xMidYMid meet\" font-size=\"12\">\n"
              "<title>Incidents by day of the week</title>\n"
              "<desc>Incidents by day of the week, Monday to Sunday, a day starting at 06:00: 3 incidents in all. "
              "Busiest day: Monday, 2 incidents. Quietest day: Tuesday, 0 incidents.</desc>\n"
              "<g class=\"zs-grid\" stroke=\"currentColor\" stroke-opacity=\"0.3\">\n"
              "<line x1=\"16\" y1=\"10\" x2=\"472\" y2=\"10\"/>\n"
              "<line x1=\"16\" y1=\"80\" x2=\"472\" y2=\"80\"/>\n"
              "<line x1=\"16\" y1=\"150\" x2=\"472\" y2=\"150\"/>\n"
              "</g>\n"
              "<g class=\"zs-scale\" fill=\"currentColor\" text-anchor=\"end\">\n"
              "<text x=\"12\" y=\"14\">2</text>\n"
              "<text x=\"12\" y=\"84\">1</text>\n"
              "<text x=\"12\" y=\"154\">0</text>\n"
              "</g>\n"
              "<g class=\"zs-bars\" fill=\"currentColor\">\n"
              "<rect class=\"zs-bar\" x=\"22.6\" y=\"10\" width=\"52\" height=\"140\"><title>Monday: 2 "
              "incidents</title></rect>\n"
              "<rect class=\"zs-bar\" x=\"87.7\" y=\"150\" width=\"52\" height=\"0\"><title>Tuesday: 0 "
              "incidents</title></rect>\n"
              "<rect class=\"zs-bar\" x=\"152.8\" y=\"150\" width=\"52\" height=\"0\"><title>Wednesday: 0 "
              "incidents</title></rect>\n"
              "<rect class=\"zs-bar\" x=\"217.9\" y=\"150\" width=\"52\" height=\"0\"><title>Thursday: 0 "
              "incidents</title></rect>\n"
              "<rect class=\"zs-bar\" x=\"283\" y=\"150\" width=\"52\" height=\"0\"><title>Friday: 0 "
              "incidents</title></rect>\n"
              "<rect class=\"zs-bar\" x=\"348.1\" y=\"150\" width=\"52\" height=\"0\"><title>Saturday: 0 "
              "incidents</title></rect>\n"
              "<rect class=\"zs-bar\" x=\"413.2\" y=\"80\" width=\"52\" height=\"70\"><title>Sunday: 1 "
              "incident</title></rect>\n"
              "</g>\n"
              "<g class=\"zs-axis\" fill=\"currentColor\" text-anchor=\"middle\">\n"
              "<text x=\"48.6\" y=\"166\">Mon</text>\n"
              "<text x=\"113.7\" y=\"166\">Tue</text>\n"
              "<text x=\"178.8\" y=\"166\">Wed</text>\n"
              "<text x=\"243.9\" y=\"166\">Thu</text>\n"
              "<text x=\"309\" y=\"166\">Fri</text>\n"
              "<text x=\"374.1\" y=\"166\">Sat</text>\n"
              "<text x=\"439.2\" y=\"166\">Sun</text>\n"
              "</g>\n"
              "</svg>\n");
}

TEST(Charts, PlayerChartOfOnePlayerWithOneDay) {
    // P1: a frag, a death and a suicide on one evening.
    ChartRun r({test::stampedFrag(19981005, 200000, 0, 1), test::stampedFrag(19981005, 200100, 1, 0),
                test::stampedFrag(19981005, 200200, 1, 1)});
    // Changed in the record that the players list points to, so the chart sees it. It holds
    // characters that must be escaped in both the title and the description.
    r.records[1].name = "<b>Tom & \"Jerry\"";
    const std::string svg = r.player(1);
    EXPECT_EQ(occurrences(svg, "<circle "), 1u);
    // Counted only from the group of days up to the axis, so the same classes elsewhere in the
    // picture do not add to the number.
    const std::string day = between(svg, "<g class=\"zs-days\"", "<g class=\"zs-axis\"");
    EXPECT_EQ(occurrences(day, "<rect class=\"zs-frags\""), 1u);
    EXPECT_EQ(occurrences(day, "<rect class=\"zs-deaths\""), 1u);
    EXPECT_EQ(occurrences(day, "<rect class=\"zs-suis\""), 1u);
    // Net is 1 frag minus 1 death minus 1 suicide, which is -1; netto is that -1 over the 3
    // incidents, or -33.3%.
    EXPECT_NE(svg.find("<g><title>1998-10-05, Monday: 1 frag, 1 death, 1 suicide; net -1, netto -33.3%</title>"),
              std::string::npos);
    EXPECT_EQ(between(svg, "<title>", "</title>"),
              "&lt;b&gt;Tom &amp; &quot;Jerry&quot;: frags, deaths and net frags per day played");
    EXPECT_NE(descOf(svg).find("1 day played by &lt;b&gt;Tom &amp; &quot;Jerry&quot;, 1998-10-05 to 1998-10-05"),
              std::string::npos);
    // No raw tag may be left anywhere in the picture, not only in the texts checked above.
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
}

TEST(Charts, PlayerChartShowsTheLast60DaysPlayedWithLabelsApart) {
    // Counts on both sides of the limit of 60, with 60 itself and 61 as the edge.
    for (const int played : {2, 7, 30, 59, 60, 61, 90}) {
        std::vector<fragLine> lines;
        for (int d = 0; d < played; ++d) {
            // every third day off: days played, not calendar days
            lines.push_back(test::stampedFrag(dateAfter(d + d / 2), 200000, d % 2, 1 - d % 2));
        }
        const std::string svg = ChartRun(lines).player(0);
        const size_t shown = static_cast<size_t>(std::min(played, 60));
        EXPECT_EQ(occurrences(svg, "<circle "), shown) << played;
        EXPECT_EQ(occurrences(svg, "<g><title>"), shown) << played;
        // The description speaks of the last 60 days only when some were left out: at 61 it does,
        // at 60 it does not.
        EXPECT_EQ(descOf(svg).starts_with("The last 60 days played of " + std::to_string(played)), played > 60)
            << descOf(svg);
        expectLabelsApart(svg, "player, " + std::to_string(played) + " days");
    }
}

TEST(Charts, DayLabelsStayApartForEveryNumberOfDays) {
    // A span of 1 puts both frags on one day, and spans over 120 push the first frag out of the
    // chart.
    for (int span = 1; span <= 130; ++span) {
        const std::string svg =
            ChartRun({test::stampedFrag(dateAfter(0), 200000), test::stampedFrag(dateAfter(span - 1), 200000)}).days();
        expectLabelsApart(svg, "span " + std::to_string(span));
        // Needed beside the check above, which passes when there are no labels at all.
        EXPECT_FALSE(axisLabels(svg).empty()) << span;
    }
}

TEST(Charts, NothingToShowWritesNothing) {
    // Without lines there are no players either, so player(0) asks for a place that is not there
    // and must write nothing, just like the other charts.
    ChartRun empty({});
    EXPECT_EQ(empty.days(), "");
    EXPECT_EQ(empty.hours(), "");
    EXPECT_EQ(empty.weekdays(), "");
    EXPECT_EQ(empty.player(0), "");
}

// The charts are reached here through the keyword line of a page template instead of a direct
// call, one keyword at a time.
TEST(Charts, KeywordsWriteTheCharts) {
    ChartRun r({test::stampedFrag(19981005, 200000)});
    pathSet paths;
    for (const char* k : {"ChartDays", "ChartHours", "ChartWeekdays", "PlayerChartDays"}) {
        const std::string out = captureFile([&](std::FILE* o) {
            KeyLineInterpretation(std::string("<!--Zedo ") + k + "-->\n", o, paths, Settings{}, r.g, r.players,
                                  PageCursor{});
        });
        // With the check of the end, this makes sure that the keyword's comment itself is not
        // copied out in front of the chart or behind it.
        EXPECT_TRUE(out.starts_with("<svg ")) << k;
        EXPECT_TRUE(out.ends_with("</svg>\n")) << k;
    }
}

}  // namespace

namespace {

// The same call as ChartRun::player but with the last argument true, which selects the lean
// drawing.
std::string leanPlayer(const ChartRun& r, int at) {
    return captureFile([&](std::FILE* o) { PlayerChartDays(o, r.g, Settings{}, r.players, at, true); });
}

TEST(Charts, LeanPlayerChartOfTheCompactPage) {
    ChartRun one({test::stampedFrag(19981005, 200000, 0, 1), test::stampedFrag(19981005, 200100, 1, 0),
                  test::stampedFrag(19981005, 200200, 1, 1)});
    one.records[1].name = "<b>";
    // The scale runs from 1 down to -2 between y = 26 and 186, so a step is 53.3 and zero lies at
    // 79.3. The frag fills 26 to 79.3, the death 79.3 to 132.6 and the suicide is stacked below it
    // down to 186. Net -1 puts the dot at 132.6. The only day is centred at x = 240, with a bar of
    // 28 from 226 to 254.
    EXPECT_EQ(
        leanPlayer(one, 1),
        "<svg class=\"zs-chart zs-chart-player-days zs-lean\" role=\"img\" viewBox=\"0 0 480 210\">\n"
        "<title>&lt;b&gt;: frags, deaths and net frags per day played</title>\n"
        "<desc>1 day played by &lt;b&gt;, 1998-10-05 to 1998-10-05. Frags go up, deaths and suicides down; the "
        "line is the net frags, frags minus deaths minus suicides. Best day: 1998-10-05, net -1.</desc>\n"
        "<g class=\"zs-legend\"><path class=\"zs-frags\" d=\"M24 6h10v10h-10z\"/><text x=\"38\" y=\"15\">Frags</text>"
        "<path class=\"zs-deaths\" d=\"M90 6h10v10h-10z\"/><text x=\"104\" y=\"15\">Deaths</text>"
        "<path class=\"zs-suis\" d=\"M164 6h10v10h-10z\"/><text x=\"178\" y=\"15\">Suicides</text>"
        "<path class=\"zs-net-dot\" d=\"M254 6h10v10h-10z\"/><text x=\"268\" y=\"15\">Net</text></g>\n"
        "<path class=\"zs-grid\" d=\"M24 26h432M24 79.3h432M24 132.6h432M24 186h432\"/>\n"
        "<g class=\"zs-scale\"><text x=\"20\" y=\"30\">1</text><text x=\"20\" y=\"83.3\">0</text>"
        "<text x=\"20\" y=\"136.6\">-1</text><text x=\"20\" y=\"190\">-2</text></g>\n"
        "<g class=\"zs-days\">\n"
        "<g><title>1998-10-05: 1 frag, 1 death, 1 suicide, net -1</title>"
        "<path class=\"f\" d=\"M226 26h28V79.3h-28z\"/><path class=\"d\" d=\"M226 79.3h28V132.6h-28z\"/>"
        "<path class=\"s\" d=\"M226 132.6h28V186h-28z\"/>"
        "<circle cx=\"240\" cy=\"132.6\" r=\"2.5\"/></g>\n"
        "</g>\n"
        "<g class=\"zs-axis\"><text x=\"240\" y=\"202\">Oct 5</text></g>\n"
        "</svg>\n");
    // The run has two players, so place 5 is past the end of the list.
    EXPECT_EQ(leanPlayer(one, 5), "");  // no player there
}

// The lean chart draws what the full one does: the same net line, scale and
// day labels, a title on every day, no dots beside the line.
TEST(Charts, LeanPlayerChartDrawsWhatTheFullOneDoes) {
    for (const int played : {2, 7, 61}) {
        std::vector<fragLine> lines;
        for (int d = 0; d < played; ++d) {
            // P0 makes 1 to 4 frags a day, in a cycle of four, so that the net line goes up and
            // down. The days lie two apart, leaving a day without play between them.
            for (int k = 0; k <= d % 4; ++k) lines.push_back(test::stampedFrag(dateAfter(2 * d), 200000 + k, 1, 0));
            // The term d % 3 / 2 is 0, 0, 1 in turn, so P0 dies by P1 on two days and kills
            // himself on the third. Day 0 then has net 1 - 1 = 0 and the third day played 3 - 1 =
            // 2.
            lines.push_back(test::stampedFrag(dateAfter(2 * d), 210000, 0, 1 - d % 3 / 2));
        }
        ChartRun r(lines);
        const std::string full = r.player(0);
        const std::string lean = leanPlayer(r, 0);
        // Only the points are compared, as the full chart's line has extra attributes in front of
        // them.
        EXPECT_EQ(between(lean, "<polyline class=\"zs-net\" points=\"", "\""),
                  between(full, "<polyline class=\"zs-net\" fill=\"none\" stroke=\"currentColor\" points=\"", "\""))
            << played;
        EXPECT_EQ(axisLabels(lean), axisLabels(full)) << played;
        EXPECT_EQ(descOf(lean), descOf(full)) << played;
        EXPECT_EQ(occurrences(lean, "<g><title>"), occurrences(full, "<g><title>")) << played;
        // From two days on there is a line to see, so the dot that marked the single day above is
        // gone.
        EXPECT_EQ(occurrences(lean, "<circle "), 0u) << played;
        // The lean chart must take less than two thirds of the bytes of the full one, written
        // without a division.
        EXPECT_LT(lean.size() * 3, full.size() * 2) << played;
    }
}

}  // namespace
