// A whole run with ignore and alias settings against a run without them on
// the log they describe: the frag lines of the ignored names without their
// tag, and every other name of a person written as the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::ChildRun;
using zedo::test::readFile;
using zedo::test::runChild;
using zedo::test::TempDir;
using zedo::test::writeFile;

constexpr const char* kTag = "ScriptLog: F/";

// Both runs share these settings; the first run adds the identity settings.
constexpr const char* kCommonCfg = "set core Site\nset NoOfDaysRanked 7\n";
constexpr const char* kIdentityCfg =
    "set ignore Player\n"
    "set alias Kane/Zedo/<-=Ghost=->\n"
    "  set ignore rix*85*  \n"
    "set alias D\xe9j\xe0<Vu>/DarkAngel/Lord*\n"
    "set alias KANE/Tom&Jerry\n";  // adds to Kane

// The names of the example log that the settings above touch, in upper case
// (names compare so), and what the rewritten log says instead ("" : the line
// loses its tag).
const std::map<std::string, std::string>& rewrites() {
    static const std::map<std::string, std::string> names = {
        {"PLAYER", ""},
        {"RIXLIUN85_32", ""},
        {"ZEDO", "Kane"},
        {"<-=GHOST=->", "Kane"},
        {"TOM&JERRY", "Kane"},
        {"DARKANGEL", "D\xe9j\xe0<Vu>"},
        {"LORD VADER", "D\xe9j\xe0<Vu>"},
    };
    return names;
}

std::string upper(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The log as it would be written if the settings were applied by hand;
// `dropped` counts the frag lines that lost their tag.
std::string rewritten(const std::string& log, long& dropped) {
    std::string out;
    dropped = 0;
    for (std::string line : split(log, '\n')) {
        const size_t tag = line.find(kTag);
        if (tag != std::string::npos && line.size() < 254 && std::count(line.begin(), line.end(), '/') == 14) {
            std::vector<std::string> field = split(line, '/');
            bool ignored = false;
            for (const int k : {3, 4}) {
                const auto it = rewrites().find(upper(field[static_cast<size_t>(k)]));
                if (it == rewrites().end()) continue;
                if (it->second.empty())
                    ignored = true;
                else
                    field[static_cast<size_t>(k)] = it->second;
            }
            line.clear();
            for (size_t k = 0; k < field.size(); ++k) line += (k ? "/" : "") + field[k];
            if (ignored) {
                line.replace(line.find(kTag), 13, "ScriptLog: -/");
                ++dropped;
            }
        }
        out += line;
        out += '\n';
    }
    out.pop_back();  // split() made one more part after the last line end
    return out;
}

// The console without the lines of the run's own date.
std::string withoutRunDate(const std::string& console) {
    std::string out;
    const std::vector<std::string> lines = split(console, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("Sys Date: ")) {
            ++i;  // and its "Long" line
            continue;
        }
        out += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    }
    return out;
}

// Every file below `dir`, by its relative name.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readFile(e.path());
    }
    return files;
}

// A site folder with the default design, the date of the run left out.
void makeSite(const fs::path& site, const std::string& cfg, const std::string& log) {
    for (const auto& e : fs::directory_iterator(fs::path(ZEDO_SOURCE_DIR) / "headers")) {
        std::string design;
        for (const std::string& line : split(readFile(e.path()), '\n')) {
            if (!line.starts_with("<!--Zedo LastUpDated")) design += line + "\n";
        }
        writeFile(site / "headers" / e.path().filename(), design);
    }
    fs::create_directories(site / "players");
    writeFile(site / "zo.cfg", cfg);
    writeFile(site / "game.log", log);
    fs::last_write_time(site / "game.log", fs::file_time_type::clock::now() - std::chrono::hours(24));
}

TEST(IdentityRun, SettingsGiveThePagesOfTheRewrittenLog) {
    TempDir dir;
    const std::string log = readFile(fs::path(ZEDO_SOURCE_DIR) / "example/example.log");
    long dropped = 0;
    const std::string plain = rewritten(log, dropped);
    ASSERT_GT(dropped, 200);
    makeSite("with", std::string(kCommonCfg) + kIdentityCfg, log);
    makeSite("plain", kCommonCfg, plain);
    fs::last_write_time("plain/game.log", fs::last_write_time("with/game.log"));

    const ChildRun with = runChild({ZEDO_BINARY, "game.log"}, dir.path() / "with");
    const ChildRun byHand = runChild({ZEDO_BINARY, "game.log"}, dir.path() / "plain");
    ASSERT_EQ(with.status, 0) << with.out << with.err;
    ASSERT_EQ(byHand.status, 0) << byHand.out << byHand.err;
    EXPECT_EQ(with.err, "");

    // The console: the same apart from the echo of the settings and the
    // count of the frag lines left out, right after "Parse1".
    const std::string echo =
        ".Cfg: NoOfDaysRanked[7] \n"
        ".Cfg: ignore[Player] \n"
        ".Cfg: alias[Kane/Zedo/<-=Ghost=->] \n"
        ".Cfg: ignore[rix*85*] \n"
        ".Cfg: alias[D\xe9j\xe0<Vu>/DarkAngel/Lord*] \n"
        ".Cfg: alias[KANE/Tom&Jerry] \n";
    std::string expected = withoutRunDate(byHand.out);
    const size_t days = expected.find(".Cfg: NoOfDaysRanked[7] \n");
    ASSERT_NE(days, std::string::npos);
    expected.replace(days, 25, echo);
    const size_t parse1 = expected.find("Parse1: ");
    ASSERT_NE(parse1, std::string::npos);
    expected.insert(expected.find('\n', parse1) + 1, "        Ignored Frag Lines " + std::to_string(dropped) + "\n");
    EXPECT_EQ(withoutRunDate(with.out), expected);

    // The pages, byte for byte.
    std::map<std::string, std::string> pages = filesBelow("with");
    std::map<std::string, std::string> pagesByHand = filesBelow("plain");
    for (auto* files : {&pages, &pagesByHand}) {
        files->erase("zo.cfg");
        files->erase("game.log");
    }
    ASSERT_GT(pages.size(), 10u);
    for (const auto& [name, bytes] : pagesByHand) {
        ASSERT_TRUE(pages.count(name)) << name;
        EXPECT_TRUE(pages[name] == bytes) << name << " differs";
    }
    EXPECT_EQ(pages.size(), pagesByHand.size());
    // The merged player's first name, escaped as log names are.
    EXPECT_NE(pages["SitePlayerNames.html"].find("&lt;Vu&gt;"), std::string::npos);
}

}  // namespace
