// Every player with a page, in a whole run with the shipped design: the
// full pages within MaxPlayers, a compact page for every other player, the
// player lists in pages, and the search's own index; every link resolves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/strings.h"
#include "fixtures.h"
#include "genlog.h"
#include "test_util.h"

using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = ZEDO_SOURCE_DIR;

struct Site {
    int status = -1;
    std::string console;
    std::map<std::string, std::string> files;  // by path in the site, the design's folder left out
};

// A run on a generated log of `players` players; `design` leaves out the
// shipped templates that it does not hold.
Site runSite(int players, const std::string& cfg, const std::set<std::string>& without = {}) {
    genlog::Options o;
    o.players = players;
    o.maps = 4;
    o.frags = players * 40;
    o.days = 5;
    o.seed = 3432;
    const std::string log = zedo::test::generatedLog(o);
    TempDir dir;
    fs::create_directories("headers");
    fs::create_directories("players");
    for (const auto& e : fs::directory_iterator(kSource / "headers"))
        if (e.is_regular_file() && !without.count(e.path().filename().string()))
            fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
    writeFile("game.log", log);
    writeFile("zo.cfg", cfg);
    Site site;
    const zedo::test::ChildRun run = zedo::test::runZedostats({"game.log"});
    site.status = run.status;
    site.console = run.out;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        if (!e.is_regular_file()) continue;
        const std::string name = fs::relative(e.path(), ".").string();
        if (name == "game.log" || name == "zo.cfg") continue;
        site.files[name] = readFile(e.path());
    }
    return site;
}

// The folder part of a file's path in the site ("" or "players/").
std::string folderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The targets of the links of a page, as paths in the site.
std::vector<std::string> linkTargets(const std::string& name, const std::string& page) {
    std::string base = folderOf(name);
    const std::string baseTag = "<base href=\"../\">";
    std::string links = page;
    if (const size_t at = links.find(baseTag); at != std::string::npos) {
        base = folderOf(base.substr(0, base.size() - 1));
        links.erase(at, baseTag.size());
    }
    std::vector<std::string> out;
    static const std::regex href("href=\"?([^\" >]+)");
    for (std::sregex_iterator it(links.begin(), links.end(), href), end; it != end; ++it) {
        std::string target = (*it)[1];
        if (target.starts_with("data:") || target.starts_with("http") || target.starts_with("#")) continue;
        target = fs::path(base + target).lexically_normal().string();
        out.push_back(target);
    }
    return out;
}

// The players' names of a list page, in its order (the first column, then
// the second and the third), with their links.
std::vector<std::pair<std::string, std::string>> listed(const std::string& page) {
    std::vector<std::pair<std::string, std::string>> out;
    static const std::regex row("<small><a href=(\\S+?)>(.*?)</a></small>");
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
        out.emplace_back((*it)[1], (*it)[2]);
    return out;
}

// A name as the page shows it: the entities of htmlEscape undone.
std::string unescaped(std::string s) {
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
            s.replace(at, entity.size(), c);
    return s;
}

TEST(CompactPages, EveryPlayerHasAPageAndEveryLinkResolves) {
    const Site site = runSite(700, "set MaxPlayers 20\nset period week 2\n");
    ASSERT_EQ(site.status, 0) << site.console;
    // a period's site too: a page for each of its players
    const Json week = Json::parse(site.files.at("week/stats.json"));
    ASSERT_GT(week["players"].size(), 20u);
    for (const Json& p : week["players"]) EXPECT_TRUE(site.files.count("week/" + p["page"].get<std::string>())) << p;
    const Json data = Json::parse(site.files.at("stats.json"));
    const size_t players = data["players"].size();
    ASSERT_GT(players, 2 * 300u);  // a list of three pages
    std::set<std::string> pages;
    for (const Json& p : data["players"]) {
        ASSERT_TRUE(p["page"].is_string()) << p["name"];
        ASSERT_TRUE(site.files.count(p["page"].get<std::string>())) << p["page"];
        pages.insert(p["page"]);
    }
    EXPECT_EQ(pages.size(), players);

    // a compact page: the card, the rating and the charts by day, no seed tables
    size_t full = 0;
    for (const std::string& page : pages) {
        const std::string& html = site.files.at(page);
        EXPECT_NE(html.find("zs-card"), std::string::npos) << page;
        EXPECT_NE(html.find("zs-chart-player-days"), std::string::npos) << page;
        full += html.find("<h2>Frags and Deaths</h2>") != std::string::npos;
    }
    EXPECT_EQ(full, 20u);

    // every link of every page resolves
    for (const auto& [name, bytes] : site.files) {
        if (!name.ends_with(".html") || name.starts_with("headers/")) continue;
        for (const std::string& target : linkTargets(name, bytes))
            EXPECT_TRUE(site.files.count(target)) << name << " links " << target;
    }

    // the lists: every player once over the pages, in order across them;
    // the first page links the others, and loads no statistics data
    for (const std::string list : {"ZedoStatsPlayerNames", "ZedoStatsPlayerNetto"}) {
        SCOPED_TRACE(list);
        const std::string& first = site.files.at(list + ".html");
        EXPECT_EQ(first.find("src=\"stats.js\""), std::string::npos);
        EXPECT_NE(first.find("<meta name=\"zs-search-index\" content=\"search-index.js\">"), std::string::npos);
        EXPECT_NE(first.find("href=\"" + list + "-3.html\""), std::string::npos);
        EXPECT_FALSE(site.files.count(list + "-4.html"));
        std::vector<std::pair<std::string, std::string>> all;
        for (const std::string& page : {list + ".html", list + "-2.html", list + "-3.html"}) {
            const auto rows = listed(site.files.at(page));
            EXPECT_LE(rows.size(), 300u);
            all.insert(all.end(), rows.begin(), rows.end());
        }
        std::set<std::string> links;
        for (const auto& [link, name] : all) links.insert(link);
        EXPECT_EQ(links, pages);
        EXPECT_EQ(all.size(), players);
    }
    // the names page's order over its pages, column by column, is by name
    std::vector<std::string> names;
    for (const std::string page :
         {"ZedoStatsPlayerNames.html", "ZedoStatsPlayerNames-2.html", "ZedoStatsPlayerNames-3.html"})
        for (const auto& [link, name] : listed(site.files.at(page))) names.push_back(unescaped(name));
    const auto unsorted = std::is_sorted_until(names.begin(), names.end());
    EXPECT_EQ(unsorted, names.end()) << *(unsorted - 1) << " before " << *unsorted;

    // the search's index: every player, with the page's address
    const std::string& index = site.files.at("search-index.js");
    ASSERT_TRUE(index.starts_with("window.zedoSearch="));
    const Json search = Json::parse(index.substr(18, index.rfind(';') - 18));
    ASSERT_EQ(search["players"].size(), players);
    for (size_t i = 0; i < players; ++i) {
        EXPECT_EQ(search["players"][i][0], data["players"][i]["name"]);
        EXPECT_EQ(search["players"][i][1], data["players"][i]["page"]);
        EXPECT_EQ(search["players"][i][2], data["players"][i]["frags"]);
    }
}

TEST(CompactPages, TurnedOffOrWithoutTheirTemplateOnlyTheFullPages) {
    for (const bool off : {true, false}) {
        SCOPED_TRACE(off);
        const Site site = off ? runSite(40, "set MaxPlayers 10\nset CompactPages 0\n")
                              : runSite(40, "set MaxPlayers 10\n", {"ZedoStatsPlayerCompactHead.html"});
        ASSERT_EQ(site.status, 0) << site.console;
        size_t playerPages = 0;
        for (const auto& [name, bytes] : site.files) playerPages += name.starts_with("players/");
        EXPECT_EQ(playerPages, 10u);
        EXPECT_EQ(site.console.find("Compact"), std::string::npos);
        const Json data = Json::parse(site.files.at("stats.json"));
        size_t linked = 0;
        for (const Json& p : data["players"]) linked += p["page"].is_string();
        EXPECT_EQ(linked, 10u);
    }
}

}  // namespace
