// A hidden player (set hide) in a whole run with the shipped design: the
// name is in no byte of the site, in no form, and every other player's
// figures are those of the run without the setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "base/percent_encoding.h"
#include "base/strings.h"
#include "fixtures.h"
#include "genlog.h"
#include "model/records.h"
#include "test_util.h"

using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = ZEDO_SOURCE_DIR;

// The name given to the most active player: markup, an ampersand and a
// Latin-1 letter, so that each escaped form differs from the raw one, and a
// core of letters that every form keeps.
const std::string kHiddenName = "Qzx<&>Vq\xe9Wj";

// The generated log with its most active name (the one on most frag lines)
// renamed to kHiddenName.
std::string logWithHiddenName(std::string& renamed) {
    genlog::Options o;
    o.players = 30;
    o.maps = 4;
    o.frags = 4000;
    o.days = 6;
    o.seed = 35;
    std::string log = zedo::test::generatedLog(o);
    std::map<std::string, int> seen;
    for (size_t at = log.find("ScriptLog: F/"); at != std::string::npos; at = log.find("ScriptLog: F/", at + 1)) {
        std::vector<std::string> fields;
        size_t from = at + 13;
        for (int f = 0; f < 4; ++f) {
            const size_t slash = log.find('/', from);
            fields.push_back(log.substr(from, slash - from));
            from = slash + 1;
        }
        ++seen[fields[2]];
        if (fields[3] != fields[2]) ++seen[fields[3]];
    }
    renamed.clear();
    int most = 0;
    for (const auto& [name, n] : seen)
        if (n > most) {
            most = n;
            renamed = name;
        }
    const std::string from = "/" + renamed + "/";
    const std::string to = "/" + kHiddenName + "/";
    for (size_t at = log.find(from); at != std::string::npos; at = log.find(from, at + to.size() - 1))
        log.replace(at, from.size(), to);
    return log;
}

struct Site {
    int status = -1;
    std::map<std::string, std::string> files;  // by path in the site, the design's folder left out
};

Site runSite(const std::string& log, const std::string& cfg) {
    TempDir dir;
    fs::create_directories("headers");
    fs::create_directories("players");
    for (const auto& e : fs::directory_iterator(kSource / "headers"))
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
    writeFile("game.log", log);
    writeFile("zo.cfg", cfg);
    Site site;
    site.status = zedo::test::runZedostats({"game.log"}).status;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        if (!e.is_regular_file()) continue;
        const std::string name = fs::relative(e.path(), ".").string();
        if (name == "game.log" || name == "zo.cfg" || name.starts_with("headers/")) continue;
        site.files[name] = readFile(e.path());
    }
    return site;
}

// Every string of `j` equal to `from` replaced by `to`.
Json replaced(const Json& j, const Json& from, const Json& to) {
    if (j == from) return to;
    Json out = j;
    if (j.is_object() || j.is_array())
        for (auto it = out.begin(); it != out.end(); ++it) *it = replaced(*it, from, to);
    return out;
}

TEST(HiddenPlayer, NameInNoFileAndTheOthersFiguresUnchanged) {
    std::string renamed;
    const std::string log = logWithHiddenName(renamed);
    ASSERT_FALSE(renamed.empty());
    // compact pages for the others; the feed, the chat post and the cards too
    const std::string cfg = "set period week 3\nset MaxPlayers 10\nset siteurl https://stats.example.org/dm\n";
    // the setting as a pattern, in other letter case
    const Site hidden = runSite(log, cfg + "set hide qzx<&>VQ*\n");
    const Site plain = runSite(log, cfg);
    ASSERT_EQ(hidden.status, 0);
    ASSERT_EQ(plain.status, 0);

    const std::vector<std::string> forms = {
        kHiddenName,
        zedo::htmlEscape(kHiddenName),
        zedo::jsonString(kHiddenName, zedo::JsonStringForm::kAsciiEscapes),
        zedo::jsonString(kHiddenName, zedo::JsonStringForm::kUtf8),
        zedo::latin1ToUtf8(kHiddenName),
        zedo::percentEncode(kHiddenName, zedo::urlPathByte),
        "Qzx",  // the letters every form keeps
    };
    size_t pages = 0;
    for (const auto& [name, bytes] : hidden.files) {
        for (const std::string& form : forms) EXPECT_EQ(bytes.find(form), std::string::npos) << name << ": " << form;
        pages += name.ends_with(".html");
    }
    // the same run without the setting shows the name (the check can fail)
    EXPECT_NE(plain.files.at("ZedoStatsRanking.html").find(zedo::htmlEscape(kHiddenName)), std::string::npos);
    EXPECT_GT(pages, 10u);
    EXPECT_NE(hidden.files.at("ZedoStatsRanking.html").find(zedo::kHiddenPlayerName), std::string::npos);
    // the player's own page in both sites, and its card and signature beside the whole site's
    EXPECT_EQ(plain.files.size(), hidden.files.size() + 4);
    // no place in a list: the player lists, the search's index, the rating's history
    for (const auto& [name, bytes] : hidden.files) {
        const bool list = name.find("PlayerNames") != std::string::npos ||
                          name.find("PlayerNetto") != std::string::npos || name.ends_with("search-index.js") ||
                          name.ends_with("rating-history.json");
        if (list) {
            EXPECT_EQ(bytes.find(zedo::kHiddenPlayerName), std::string::npos) << name;
        }
    }

    for (const std::string data : {"stats.json", "week/stats.json"}) {
        SCOPED_TRACE(data);
        const Json without = Json::parse(plain.files.at(data));
        const Json with = Json::parse(hidden.files.at(data));
        const std::string shownName = zedo::latin1ToUtf8(kHiddenName);
        Json page;
        std::map<std::string, Json> others;
        for (const Json& p : without["players"]) {
            if (p["name"] == shownName) {
                page = p["page"];
            } else {
                others[p["name"]] = p;
            }
        }
        ASSERT_TRUE(page.is_string());
        // the others as the run without hide shows them, the name and the
        // page of the hidden player as they stand with it
        std::map<std::string, Json> shown;
        for (const Json& p : with["players"]) shown[p["name"]] = p;
        ASSERT_EQ(shown.size(), others.size());
        for (const auto& [name, p] : others) {
            ASSERT_TRUE(shown.count(name)) << name;
            EXPECT_EQ(shown[name], replaced(p, shownName, zedo::kHiddenPlayerName)) << name;
        }
        for (const char* part : {"records", "awards"})
            EXPECT_EQ(with[part], replaced(replaced(without[part], shownName, zedo::kHiddenPlayerName), page, nullptr));
        EXPECT_EQ(with["totals"], without["totals"]);
    }
}

// A hide setting that matches no player (a name mistyped) is told, with its
// line, and changes nothing.
TEST(HiddenPlayer, ASettingThatHidesNobodyIsWarned) {
    TempDir dir;
    fs::create_directories("players");
    writeFile("game.log", "ScriptLog: F/19981005190000/DM-Deck16/Ann/Bob/Shot/Minigun/Minigun/0/0/0/0/None/None/\n");
    writeFile("zo.cfg", "set hide Bob\nset hide B0b*\n");
    fs::create_directories("headers");
    for (const auto& e : fs::directory_iterator(kSource / "tests" / "golden" / "templates"))
        fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
    const zedo::test::ChildRun run = zedo::test::runZedostats({"game.log"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("zo.cfg:2: B0b* matches no player of the log: nobody is hidden by it"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("zo.cfg:1:"), std::string::npos) << run.err;
    const std::string ranking = readFile("ZedoStatsRanking.html");
    EXPECT_EQ(ranking.find("Bob"), std::string::npos);
    EXPECT_NE(ranking.find(zedo::kHiddenPlayerName), std::string::npos);
}

}  // namespace
