// Whole runs of a site with match pages (the shipped design) and an archive:
// the matches' figures agree with the site's totals, and a finished match
// keeps its address and its bytes on the next run, when the log holds only
// the new evening.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.h"
#include "schema_check.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::runZedostats;
using zedo::test::TempDir;
using zedo::test::writeFile;

const fs::path kDesign = fs::path(ZEDO_SOURCE_DIR) / "headers";

// One evening from 19:00 on day `day` of January 2026: two maps of 40
// frags 20 seconds apart, then the second map again after a pause of an
// hour (a match of its own on the same map period).
std::string evening(int day) {
    std::string log;
    const char* maps[] = {"DM-Deck16", "DM-Morpheus", "DM-Morpheus"};
    for (int part = 0; part < 3; ++part)
        for (int i = 0; i < 40; ++i) {
            const int second = 19 * 3600 + part * 2400 + (part == 2 ? 3600 : 0) + i * 20;
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "202601%02d%02d%02d%02d", day, second / 3600, second / 60 % 60,
                          second % 60);
            std::string victim = "P", killer = "P";
            victim += std::to_string((i * 7 + day) % 5);
            killer += std::to_string((i * 3 + part) % 5);
            if (i % 9 == 0) killer = victim;
            log += zedo::test::frag(stamp, maps[part], victim, killer);
        }
    return log;
}

int sumOf(const std::string& text, const std::string& field) {
    int sum = 0;
    std::string pattern = "\"";
    pattern += field;
    pattern += "\":([0-9]+)";
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        sum += std::stoi((*it)[1].str());
    return sum;
}

std::map<std::string, std::string> matchPages(const fs::path& site) {
    std::map<std::string, std::string> pages;
    for (const auto& e : fs::directory_iterator(site / "matches"))
        if (std::regex_match(e.path().filename().string(), std::regex("[0-9]{8}-[0-9]{6}-.*\\.html")))
            pages[e.path().filename().string()] = readFile(e.path());
    return pages;
}

TEST(MatchesRun, FiguresAgreeAndAFinishedMatchNeverChanges) {
    TempDir dir;
    fs::create_directories("players");
    fs::create_directories("headers");
    for (const auto& e : fs::directory_iterator(kDesign))
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
    writeFile("zo.cfg", "set archive archive/\n");

    writeFile("server.log", evening(5) + evening(6));
    ASSERT_EQ(runZedostats({"server.log"}).status, 0);
    const std::map<std::string, std::string> first = matchPages(".");
    ASSERT_EQ(first.size(), 6u);
    EXPECT_TRUE(first.count("20260105-190000-DM-Deck16.html"));
    EXPECT_TRUE(first.count("20260105-212000-DM-Morpheus.html"));  // after the hour's pause

    // the sums of the matches' scoreboards are the site's totals
    const std::string stats = readFile("stats.json");
    int frags = 0, deaths = 0, suicides = 0;
    for (const auto& e : fs::directory_iterator("matches")) {
        if (e.path().extension() != ".json") continue;
        const std::string board = readFile(e.path());
        const size_t players = board.find("\"players\"");
        frags += sumOf(board.substr(players), "frags");
        deaths += sumOf(board.substr(players), "deaths");
        suicides += sumOf(board.substr(players), "suicides");
    }
    const std::string totals = stats.substr(stats.find("\"totals\""), 80);
    EXPECT_EQ(frags, sumOf(totals, "frags"));
    EXPECT_EQ(deaths, sumOf(totals, "frags"));
    EXPECT_EQ(suicides, sumOf(totals, "suicides"));
    const size_t matchesAt = stats.find("\"matches\"");  // to the maps that follow, where the site has them
    const std::string matches = stats.substr(matchesAt, stats.find(",\"maps\"", matchesAt) - matchesAt);
    EXPECT_EQ(sumOf(matches, "incidents"), 240);
    EXPECT_EQ(zedo::test::schemaErrors(stats), "");

    // the next evening's log alone: the archive keeps the first two
    writeFile("server.log", evening(7));
    ASSERT_EQ(runZedostats({"server.log"}).status, 0);
    const std::map<std::string, std::string> second = matchPages(".");
    ASSERT_EQ(second.size(), 9u);
    // every match but the last one of the first run was over: the same bytes
    auto last = std::prev(first.end());
    for (auto it = first.begin(); it != last; ++it) {
        ASSERT_TRUE(second.count(it->first)) << it->first;
        EXPECT_TRUE(second.at(it->first) == it->second) << it->first;
    }
    // the month's page, made again, lists the new evening's matches
    EXPECT_NE(readFile("matches/2026-01.html").find("20260107-212000-DM-Morpheus.html"), std::string::npos);
    // a run with nothing new writes no match page, and leaves the month's as it was
    const std::string month = readFile("matches/2026-01.html");
    const zedo::test::ChildRun again = runZedostats({"server.log"});
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.out.find("Writing... <./matches/2026"), std::string::npos) << again.out;
    EXPECT_EQ(readFile("matches/2026-01.html"), month);
    // the last one now links to the match after it
    EXPECT_NE(second.at(last->first), last->second);
    EXPECT_NE(second.at(last->first).find("20260107-190000-DM-Deck16.html"), std::string::npos);
}

}  // namespace
