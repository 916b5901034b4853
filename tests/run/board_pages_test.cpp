// The map, weapon and history pages of whole runs: written only where the
// site has their templates, file names safe and names escaped whatever the
// log calls its maps and players, the statistics data adding up to the
// site's totals, and days that are over unchanged by the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.h"
#include "main/driver.h"
#include "period_util.h"
#include "schema_check.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::frag;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

const fs::path kSource = fs::path(ZEDO_SOURCE_DIR);

// The program on `log` in the working directory: its console; standard
// error is dropped.
std::string runOn(const std::string& log, int& status) {
    std::vector<std::string> args{"zedostats", log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const std::string out =
        zedo::test::captureStdout([&] { status = zedo::runZedostats(static_cast<int>(argv.size()), argv.data()); });
    testing::internal::GetCapturedStderr();
    return out;
}

void layOutSite(const fs::path& design) {
    fs::create_directories("players");
    fs::copy(design, "headers", fs::copy_options::recursive);
}

// Maps and a player named to break out of a folder, an attribute or markup.
std::string hostileLog() {
    std::string log;
    const char* maps[] = {"..\\..\\etc", "<DM>&\"'", "DM x", "DM_x", ""};
    int sec = 0;
    for (const char* map : maps) {
        for (int i = 0; i < 6; ++i) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "19981005%02d%02d%02d", 19 + sec / 3600, sec / 60 % 60, sec % 60);
            log += frag(stamp, map, i % 2 ? "<img src=x onerror=y>" : "Bob", i % 2 ? "Bob" : "<img src=x onerror=y>",
                        "Shot", "FlakCannon", i % 3 ? "FlakCannon" : "Rifle");
            sec += 20;
        }
    }
    return log;
}

TEST(BoardPages, HostileNamesMakeSafeFilesAndEscapedPages) {
    TempDir dir;
    layOutSite(kSource / "headers");
    writeFile("server.log", hostileLog());
    int status = -1;
    const std::string console = runOn("server.log", status);
    ASSERT_EQ(status, 0) << console;
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator("maps")) maps.push_back(e.path().filename().string());
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps,
              (std::vector<std::string>{"DM_x-2.html", "DM_x.html", "_DM____.html", "______etc.html", "map.html"}));
    EXPECT_FALSE(fs::exists("../etc")) << "no file outside the site";
    const std::string page = readFile("maps/_DM____.html");
    EXPECT_NE(page.find("&lt;DM&gt;&amp;&quot;"), std::string::npos);
    for (const std::string file : {"maps/_DM____.html", "weapons/FlakCannon.html", "history.html"}) {
        const std::string html = readFile(file);
        EXPECT_EQ(html.find("<img src=x"), std::string::npos) << file;
        EXPECT_EQ(html.find("<DM>"), std::string::npos) << file;
    }
    EXPECT_NE(readFile("ZedoStats.html").find("<a href=\"maps/_DM____.html\">&lt;DM&gt;"), std::string::npos);

    const std::string json = readFile("stats.json");
    EXPECT_EQ(zedo::test::schemaErrors(json), "");
    const std::string script = readFile("stats.js");  // which the pages load: without the boards
    EXPECT_EQ(script.find("\"maps\":["), std::string::npos);
    EXPECT_EQ(script.find("\"days\":["), std::string::npos);
    const auto data = nlohmann::json::parse(json);
    int frags = 0, deaths = 0, suicides = 0;
    for (const auto& m : data["maps"])
        for (const auto& p : m["players"]) {
            frags += p["frags"].get<int>();
            deaths += p["deaths"].get<int>();
            suicides += p["suicides"].get<int>();
        }
    EXPECT_EQ(frags, data["totals"]["frags"].get<int>());
    EXPECT_EQ(deaths, frags);
    EXPECT_EQ(suicides, data["totals"]["suicides"].get<int>());
    std::map<std::string, int> byWeapon;  // the weapon frags of the players' pages
    for (const auto& w : data["weapons"])
        for (const auto& p : w["players"]) byWeapon[w["name"].get<std::string>()] += p["frags"].get<int>();
    EXPECT_EQ(byWeapon, (std::map<std::string, int>{{"FlakCannon", 20}, {"Rifle", 10}}));
}

TEST(BoardPages, ASiteWithoutTheirTemplatesHasNone) {
    TempDir dir;
    layOutSite(kSource / "tests" / "golden" / "templates");
    writeFile("server.log", hostileLog());
    int status = -1;
    const std::string console = runOn("server.log", status);
    ASSERT_EQ(status, 0) << console;
    EXPECT_FALSE(fs::exists("maps"));
    EXPECT_FALSE(fs::exists("weapons"));
    EXPECT_FALSE(fs::exists("history.html"));
    EXPECT_EQ(console.find("Map Pages"), std::string::npos);
    const auto data = nlohmann::json::parse(readFile("stats.json"));
    EXPECT_FALSE(data.contains("maps") || data.contains("weapons") || data.contains("days"));
}

// The rows of the days of a history page, by anchor.
std::map<std::string, std::string> dayRows(const std::string& html) {
    std::map<std::string, std::string> rows;
    const std::regex row("<tr class=zs-day id=\"(day-[0-9]+)\">.*");
    for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) rows[(*it)[1]] = (*it)[0];
    return rows;
}

TEST(BoardPages, ADayThatIsOverStaysAsItWas) {
    const auto logs = zedo::test::severalDayLogs();
    const std::string& log = logs.front().second;
    TempDir dir;
    layOutSite(kSource / "headers");
    // the first three quarters of the log, then the whole log
    const std::vector<std::string> lines = zedo::test::linesOf(log);
    const size_t cut = lines.size() * 3 / 4;
    std::string before;
    for (size_t i = 0; i < cut; ++i) before += lines[i] + "\n";
    writeFile("server.log", before);
    int status = -1;
    runOn("server.log", status);
    ASSERT_EQ(status, 0);
    const std::map<std::string, std::string> first = dayRows(readFile("history.html"));
    writeFile("server.log", log);
    runOn("server.log", status);
    ASSERT_EQ(status, 0);
    const std::map<std::string, std::string> second = dayRows(readFile("history.html"));
    ASSERT_GE(first.size(), 3u);
    EXPECT_GT(second.size(), first.size());
    // the day the first log ended on may go on in the second; the others are over
    for (auto it = first.begin(); it != std::prev(first.end()); ++it) EXPECT_EQ(second.at(it->first), it->second);
}

}  // namespace
