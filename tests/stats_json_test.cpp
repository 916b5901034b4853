// The statistics data: its text for a strict JSON parser, its schema, and its
// figures against an independent count over generated logs.
#include "site/stats_json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "fixtures.h"
#include "genlog.h"
#include "log_reader_util.h"
#include "model/vocabulary.h"
#include "schema_check.h"
#include "stats/feats.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::generatedLog;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Checks the statistics data from two sides. Some tests run the whole program in a child process
// through runSite and parse the files it leaves; others fill a glblInfo by hand, run the tally
// passes and computeFeats over it, and call the writers directly. For generated logs, countPlainly
// works the figures out again from the frag lines, using none of the program's own tallies. The
// texts also go through expectValid, which needs the Python interpreter and its jsonschema.
const fs::path kSource = ZEDO_SOURCE_DIR;

// A run of the program with the shipped design in a fresh folder.
struct SiteRun {
    int status = -1;
    std::string out;
    std::string json;
    std::string js;
    std::map<int, std::string> playerPages;  // by player number
};

// Builds the folder the program expects, runs it there and copies what it wrote into the result
// before dir goes out of scope. An empty cfg writes no zo.cfg at all.
SiteRun runSite(const std::string& log, const std::string& cfg = "") {
    TempDir dir;
    fs::create_directories("headers");
    fs::create_directories("players");
    for (const auto& e : fs::directory_iterator(kSource / "headers"))
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
    writeFile("game.log", log);
    if (!cfg.empty()) writeFile("zo.cfg", cfg);
    const test::ChildRun run = test::runZedostats({"game.log"});
    SiteRun r;
    r.status = run.status;
    r.out = run.out;
    // A file that is not there leaves its string empty, so a caller checks status before it parses
    // json.
    if (fs::exists("stats.json")) r.json = readFile("stats.json");
    if (fs::exists("stats.js")) r.js = readFile("stats.js");
    const std::regex page("ZedoStatsPlayer([0-9]+)\\.html");
    for (const auto& e : fs::directory_iterator("players")) {
        std::smatch m;
        // A named string, because the match results point into it; a temporary would be gone
        // before m[1] is read.
        const std::string name = e.path().filename().string();
        // The whole name must match: ZedoStatsPlayer12.html is stored under 12, and other files in
        // the folder are passed over.
        if (std::regex_match(name, m, page)) r.playerPages[std::stoi(m[1])] = readFile(e.path());
    }
    return r;
}

// Compares the error text itself with "", so a failure prints what the validator said. The test
// goes on after it.
void expectValid(const std::string& json) { EXPECT_EQ(test::schemaErrors(json), ""); }

// ---- the independent count ----

struct Counted {
    // Two counts of nearly the same thing: kills takes a frag between two players with a weapon on
    // both sides, while frags also wants the killer's weapon number to be 0 or more.
    int frags = 0, deaths = 0, suicides = 0, kills = 0;
    int bestSpree = 0, bestMulti = 0, firstBloods = 0;
    // -1 stands for nobody, which rivalOf turns into null.
    int nemesis = -1, nemesisKills = 0, victim = -1, victimKills = 0;
    std::string firstSeen, lastSeen;
    std::set<long> days;
};

// Cuts the decimal digits apart: date 19981005 and time 190106 give 1998-10-05T19:01:06. Texts of
// this form sort in order of time.
std::string iso(const fragLine& l) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", l.date / 10000, l.date / 100 % 100, l.date % 100,
                  l.time / 10000, l.time / 100 % 100, l.time % 100);
    return text;
}

// Counts as if each day had 86400 seconds and no time zone, so the gap between two stamps does not
// depend on the machine's clock settings. The time 190106 adds 19 * 3600 + 1 * 60 + 6 = 68466 to
// the day's start.
long seconds(const fragLine& l) {
    using namespace std::chrono;
    const sys_days d = year_month_day{year{l.date / 10000}, month{static_cast<unsigned>(l.date / 100 % 100)},
                                      day{static_cast<unsigned>(l.date % 100)}};
    return static_cast<long>(d.time_since_epoch().count()) * 86400 + l.time / 10000 * 3600 + l.time / 100 % 100 * 60 +
           l.time % 100;
}

// The number of the day a line belongs to when days begin at startsAt o'clock: with 6, a frag at
// 05:59:59 still counts for the day before, and one at 06:00:00 for the new day.
long dayOf(const fragLine& l, int startsAt) {
    const long s = seconds(l) - startsAt * 3600L;
    // Integer division rounds towards zero, so seconds before 1970 need the shift to round down:
    // -1 gives -86400 / 86400 = -1, where plain division would give 0 and merge two days.
    return s >= 0 ? s / 86400 : (s - 86399) / 86400;
}

bool none(int w) { return w == kWeapNone; }

// The feats counted by a plain walk over the frag lines: every player's
// lines are cut into lives, a life's kills give its spree and its runs.
std::vector<Counted> countPlainly(const glblInfo& g, int window, int startsAt, std::map<std::string, int>& records) {
    // Player numbers index c, lives and lifePeriod alike, so all three have one slot per name.
    const size_t n = g.plNames.size();
    std::vector<Counted> c(n);
    std::vector<std::vector<std::vector<long>>> lives(n);  // kill seconds of each life
    // The map period in which a player's current life was opened; -1 before the first line that
    // names the player.
    std::vector<int> lifePeriod(n, -1);
    // Keyed by killer and victim, and by killer and period. The sorted order of pairs decides the
    // ties further down.
    std::map<std::pair<int, int>, int> pairs, perPeriod;
    std::map<std::pair<int, long>, int> perDay;
    int period = -1;
    bool blood = false;
    for (size_t i = 0; i < g.fragLines.size(); ++i) {
        const fragLine& l = g.fragLines[i];
        // A period is a stretch of lines on one map, so a map that comes back later starts a new
        // one. The test for i == 0 comes first and keeps the index i - 1 in range.
        if (i == 0 || l.map != g.fragLines[i - 1].map) {
            ++period;
            blood = false;
        }
        const int k = l.killer, v = l.victim;
        // In a suicide both entries are the same player, and the second pass changes nothing: the
        // first stamp is already set, the set holds the day once, and the life is already open.
        for (int p : {k, v}) {
            Counted& x = c[static_cast<size_t>(p)];
            if (x.firstSeen.empty()) x.firstSeen = iso(l);
            x.lastSeen = iso(l);
            x.days.insert(dayOf(l, startsAt));
            // The first line of a player in a period opens a new life, so a spree or a multi kill
            // does not run on across a map change. It also ensures that back() below has a life to
            // add to.
            if (lifePeriod[static_cast<size_t>(p)] != period) {
                lives[static_cast<size_t>(p)].emplace_back();
                lifePeriod[static_cast<size_t>(p)] = period;
            }
        }
        const bool suicide = k == v;
        const bool withWeapons = !none(l.killerWeap) && !none(l.victimWeap);
        // The kill goes into the killer's life before the victim's life is closed at the end of
        // the loop body.
        if (!suicide && withWeapons) {
            ++c[static_cast<size_t>(k)].kills;
            lives[static_cast<size_t>(k)].back().push_back(seconds(l));
            ++pairs[{k, v}];
            ++perPeriod[{k, period}];
            ++perDay[{k, dayOf(l, startsAt)}];
            // First blood goes to the first such kill of a period. Suicides and lines without
            // weapons leave the flag alone, so a later kill can still earn it.
            if (!blood) ++c[static_cast<size_t>(k)].firstBloods;
            blood = true;
        }
        // the page's tallies
        const bool dmgKnown = l.dmgType >= 0 && l.dmgType < kDmgSlots;
        if (!suicide && withWeapons && l.killerWeap >= 0) ++c[static_cast<size_t>(k)].frags;
        // Looks at the victim's weapon alone. A line between two players whose killer has no
        // weapon can therefore count here as a death for v and below as a suicide for k.
        if (!suicide && l.victimWeap >= 0 && l.victimWeap < kWeapSlots) ++c[static_cast<size_t>(v)].deaths;
        if ((suicide || !withWeapons) && dmgKnown) ++c[static_cast<size_t>(k)].suicides;
        // every death ends a life
        lives[static_cast<size_t>(v)].emplace_back();
    }
    for (size_t p = 0; p < n; ++p) {
        for (const auto& life : lives[p]) {
            // A life's spree is simply its number of kills, whatever time lies between them.
            c[p].bestSpree = std::max(c[p].bestSpree, static_cast<int>(life.size()));
            int run = 0;
            for (size_t j = 0; j < life.size(); ++j) {
                // The first kill of a life has none before it; -1 makes it start a run of 1.
                const long gap = j == 0 ? -1 : life[j] - life[j - 1];
                // With a window of 3, kills at seconds 10, 12, 15 and 20 have gaps of 2, 3 and 5
                // and give runs of 1, 2, 3 and 1, so the best is 3. A gap below zero, from a stamp
                // that goes back, also starts a new run.
                run = gap >= 0 && gap <= window ? run + 1 : 1;
                // A single kill is no multi kill, so bestMulti stays 0 for a player who never had
                // two in a row.
                if (run >= 2) c[p].bestMulti = std::max(c[p].bestMulti, run);
            }
        }
    }
    for (const auto& [kv, count] : pairs) {  // in order of killer, then victim
        Counted& victim = c[static_cast<size_t>(kv.second)];
        // For one victim the killers come in rising order, and the strict comparison keeps the
        // first: two killers with 4 kills each give the one with the lower number.
        if (count > victim.nemesisKills) victim.nemesis = kv.first, victim.nemesisKills = count;
    }
    for (const auto& [kv, count] : pairs) {
        Counted& killer = c[static_cast<size_t>(kv.first)];
        // Equal counts go to the victim with the lower number here too.
        if (count > killer.victimKills || (count == killer.victimKills && kv.second < killer.victim))
            killer.victim = kv.second, killer.victimKills = count;
    }
    // Indexing a missing name creates it with 0, so the first count has something to be compared
    // with.
    for (const auto& [key, count] : perPeriod) records["most_kills_map"] = std::max(records["most_kills_map"], count);
    for (const auto& [key, count] : perDay) records["most_kills_day"] = std::max(records["most_kills_day"], count);
    for (const Counted& x : c) {
        records["best_spree"] = std::max(records["best_spree"], x.bestSpree);
        records["best_multi_kill"] = std::max(records["best_multi_kill"], x.bestMulti);
    }
    return c;
}

// The name is converted the way the data has it, so the object can be compared whole with the
// parsed one. For a player of -1 the kills are ignored.
Json rivalOf(const glblInfo& g, int player, int kills) {
    if (player < 0) return nullptr;
    return Json{{"name", latin1ToUtf8(g.plNames[static_cast<size_t>(player)])}, {"kills", kills}};
}

TEST(StatsJson, FiguresMatchAnIndependentCountOverGeneratedLogs) {
    struct Setting {
        unsigned seed;
        int players;
        int window;
        int startsAt;
    };
    // The settings differ in the number of players, in the multi kill window and in the hour the
    // day starts, from midnight to 23, so that the day and run limits fall differently in each
    // log.
    for (const Setting& s : {Setting{11, 40, 3, 6}, Setting{12, 120, 7, 0}, Setting{13, 8, 1, 23}}) {
        SCOPED_TRACE(s.seed);
        genlog::Options o;
        o.players = s.players;
        o.maps = 6;
        o.frags = 5000;
        o.days = 4;
        o.seed = s.seed;
        const std::string log = generatedLog(o);
        ASSERT_FALSE(log.empty());
        // The program gets through its configuration the same two values that countPlainly gets as
        // arguments below.
        const std::string cfg = "set MultiKillSeconds " + std::to_string(s.window) + "\nset DayStartsAt " +
                                std::to_string(s.startsAt) + "\n";
        const SiteRun site = runSite(log, cfg);
        ASSERT_EQ(site.status, 0) << site.out;
        const Json data = Json::parse(site.json);
        expectValid(site.json);
        // stats.js: the same object but for the matches, which stats.json alone carries
        std::string object = site.json.substr(0, site.json.size() - 1);
        // The end of line was cut off above, so the object now ends in its closing brace.
        const size_t matches = object.find(",\"matches\":[");
        ASSERT_NE(matches, std::string::npos);
        // Removes everything from the comma up to, but not including, the last brace; this relies
        // on matches being the last member. For {"a":1,"matches":[]} the find gives 6, and 20 - 1
        // - 6 = 13 characters go, leaving {"a":1}.
        object.erase(matches, object.size() - 1 - matches);
        EXPECT_EQ(site.js, "window.zedoStats = " + object + ";\n");

        // Reads the same text again in this process, to get the frag lines that the count walks
        // over.
        const test::LogRun read = test::readLogFiles({{"game.log", log}});
        ASSERT_EQ(read.status, -1);
        // A reference into read, so read has to stay alive as long as g is used.
        const glblInfo& g = read.g;
        std::map<std::string, int> records;
        // Also fills records, which the comparison after the player loop reads.
        const std::vector<Counted> counted = countPlainly(g, s.window, s.startsAt, records);
        EXPECT_EQ(data["log"]["frag_lines"], g.fragLineCount);
        EXPECT_EQ(data["log"]["first_frag"], iso(g.fragLines.front()));
        EXPECT_EQ(data["log"]["last_frag"], iso(g.fragLines.back()));
        EXPECT_EQ(data["settings"]["multi_kill_seconds"], s.window);
        EXPECT_EQ(data["settings"]["day_starts_at"], s.startsAt);
        const Json& players = data["players"];
        ASSERT_EQ(players.size(), g.plNames.size());
        int pages = 0;
        for (size_t p = 0; p < counted.size(); ++p) {
            // The list is in order of player number, so one index serves the data, the count and
            // the page's file name.
            const Json& j = players[p];
            const Counted& c = counted[p];
            SCOPED_TRACE(g.plNames[p]);
            EXPECT_EQ(j["name"], latin1ToUtf8(g.plNames[p]));
            EXPECT_EQ(j["frags"], c.frags);
            EXPECT_EQ(j["deaths"], c.deaths);
            EXPECT_EQ(j["suicides"], c.suicides);
            EXPECT_EQ(j["kills"], c.kills);
            EXPECT_EQ(j["best_spree"], c.bestSpree);
            EXPECT_EQ(j["best_multi"], c.bestMulti);
            EXPECT_EQ(j["first_bloods"], c.firstBloods);
            EXPECT_EQ(j["nemesis"], rivalOf(g, c.nemesis, c.nemesisKills));
            EXPECT_EQ(j["favourite_victim"], rivalOf(g, c.victim, c.victimKills));
            EXPECT_EQ(j["first_seen"], c.firstSeen);
            EXPECT_EQ(j["last_seen"], c.lastSeen);
            EXPECT_EQ(j["days"], static_cast<int>(c.days.size()));
            const int incidents = c.frags + c.deaths + c.suicides;
            // Without any incident the percentage would divide by zero, so the data holds null.
            if (incidents == 0) {
                EXPECT_TRUE(j["netto"].is_null());
            } else {
                // 7 frags, 4 deaths and 1 suicide give 2 * 100 / 12 = 16.67, written as 16.7.
                // Rounding moves a figure by at most 0.05, and the tiny extra allows for binary
                // fractions.
                EXPECT_NEAR(j["netto"].get<double>(), (c.frags - c.deaths - c.suicides) * 100.0 / incidents,
                            0.05 + 1e-9);  // to one decimal
            }
            // The page, where there is one, shows the same ranking place.
            const auto page = site.playerPages.find(static_cast<int>(p));
            EXPECT_EQ(j["page"].is_null(), page == site.playerPages.end());
            if (page == site.playerPages.end()) continue;
            ++pages;
            EXPECT_EQ(j["page"], "players/ZedoStatsPlayer" + std::to_string(p) + ".html");
            // Stops after " of ", leaving the total unchecked. The search below puts the markup
            // directly in front, so place 1 cannot be found inside 11.
            const std::string shown =
                j["rank"].is_null() ? "not ranked" : std::to_string(j["rank"]["place"].get<int>()) + " of ";
            // (the full page's card, or the compact page's lean one)
            EXPECT_TRUE(page->second.find("<small>Ranking</small></td><td><small>" + shown) != std::string::npos ||
                        page->second.find("<tr><th>Ranking<td>" + shown) != std::string::npos);
        }
        EXPECT_EQ(pages, static_cast<int>(data["players"].size()));  // a full or a compact page for each
        // A record name that the count does not know would be created with 0 here, and so fail for
        // any other figure.
        for (const Json& r : data["records"]) EXPECT_EQ(r["figure"], records[r["record"]]) << r["record"];
        // The multi kill record is expected only if somebody had one; the other three are expected
        // in each of these logs.
        EXPECT_EQ(data["records"].size(), records["best_multi_kill"] > 0 ? 4u : 3u);
    }
}

// Names with every byte from 0x01 to 0xff: UTF-8 that a strict parser reads
// back to the same characters, with no control byte and nothing that could
// end a script element in the text.
TEST(StatsJson, EveryByteOfANameReachesAStrictParserIntact) {
    glblInfo g;
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    // The 255 bytes make six names of 40 and one of 15. With the markup name added below there are
    // eight players.
    for (size_t at = 0; at < all.size(); at += 40) g.plNames.push_back(all.substr(at, 40));
    g.plNames.push_back("</script><!--");
    g.plCount = static_cast<int>(g.plNames.size());
    g.mapNames = {"DM-\x01\xe9"};
    g.mapCount = 1;
    // Each player kills the next, one second apart, so all eight names occur in frag lines. Adding
    // p to the time gives valid seconds only while there are fewer than 60 lines.
    for (int p = 0; p + 1 < g.plCount; ++p) {
        fragLine f;
        f.date = 19981005;
        f.time = 120000 + p;
        f.killer = p;
        f.victim = p + 1;
        g.fragLines.push_back(f);
    }
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    PlayerTable table;
    plyrInfoInit(table, g.plCount);
    // The tallies must be in table.players before computeFeats and the writer are given them, and
    // the netto percentage comes after the counts it is worked out from.
    test::captureStdout([&] {
        MapChanges(g);
        plSeenInMaps(g, table.players);
        plFragsDeathsSuis(g, table.players);
        plNettoPercent(g, table.players);
    });
    g.statPlayers = g.plCount;
    g.feats = computeFeats(g, Settings{}, table.players);
    pathSet paths;
    paths.logFile = "/var/log/\x7f\x1f\xff.log";
    paths.plLinkBase = "players/Zedo";

    const std::string text = statsJson(paths, Settings{}, g, table.players);
    // Stops one short of the end, so that text[i + 1] is in range; the last character is left out
    // of the check.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A line end passes only in front of a player's object or the bracket that closes the
        // list.
        if (c == '\n') {  // between the players only
            EXPECT_TRUE(text[i + 1] == '{' || text[i + 1] == ']') << "a line end inside at " << i;
            continue;
        }
        // These must appear as escapes. Bytes from 0x7f up may stand as they are, and the parser
        // below checks that they form valid UTF-8.
        EXPECT_FALSE(c < 0x20 || c == '<' || c == '>' || c == '&') << "raw byte " << static_cast<int>(c);
    }
    Json data;
    ASSERT_NO_THROW(data = Json::parse(text));  // strict: no raw control byte, valid UTF-8
    ASSERT_EQ(data["players"].size(), g.plNames.size());
    for (size_t p = 0; p < g.plNames.size(); ++p) {
        const std::string name = data["players"][p]["name"];
        EXPECT_EQ(name, latin1ToUtf8(g.plNames[p]));
        std::u32string decoded;
        for (size_t i = 0; i < name.size(); ++i) {  // two-byte sequences only: U+0080..U+00FF
            const auto c = static_cast<unsigned char>(name[i]);
            // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9. The increment takes the second byte, so
            // the loop's own step then moves on to the next character.
            decoded += c < 0x80 ? c : static_cast<char32_t>(((c & 0x1f) << 6) | (name[++i] & 0x3f));
        }
        // Has to hold before the loop below, which uses one index for both texts.
        ASSERT_EQ(decoded.size(), g.plNames[p].size());
        // char may be signed, and then 0xE9 would compare as a negative number without the cast.
        for (size_t i = 0; i < decoded.size(); ++i) EXPECT_EQ(decoded[i], static_cast<unsigned char>(g.plNames[p][i]));
    }
    EXPECT_EQ(data["log"]["files"], Json::array({"\x7f\x1f\xc3\xbf.log"}));  // without its folder
    EXPECT_EQ(data["records"][0]["map"], "DM-\x01\xc3\xa9");
    expectValid(text);
}

// Thousands of players, formatted in blocks side by side: the same text on
// every number of threads, with players missing from the list at the first
// place and at the edges of the blocks.
TEST(StatsJson, TheTextIsTheSameOnEveryNumberOfThreads) {
    glblInfo g;
    g.plCount = 5000;
    for (int p = 0; p < g.plCount; ++p) g.plNames.push_back(std::string(1, 'P').append(std::to_string(p)));
    g.mapNames = {"DM-Deck16"};
    g.mapCount = 1;
    for (int p = 0; p + 1 < g.plCount; ++p) {
        fragLine f;
        f.date = 19981005;
        f.time = 120000;
        f.killer = p;
        // Players 0, 7, 14 and so on kill themselves and the others kill the next one, so the list
        // holds both suicides and kills.
        f.victim = p % 7 == 0 ? p : p + 1;
        g.fragLines.push_back(f);
    }
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    PlayerTable table;
    plyrInfoInit(table, g.plCount);
    test::captureStdout([&] {
        MapChanges(g);
        plSeenInMaps(g, table.players);
        plFragsDeathsSuis(g, table.players);
        plNettoPercent(g, table.players);
    });
    g.statPlayers = 90;
    g.feats = computeFeats(g, Settings{}, table.players);
    PlayerList shown;
    // Leaves out the first and the last player and the two on either side of number 2048, so 4996
    // remain. Place in the list and player number then differ, which would show a writer that
    // mixes them up.
    for (plyrInfo* p : table.players)
        if (p->index != 0 && p->index != 2047 && p->index != 2048 && p->index != 4999) shown.push_back(p);
    pathSet paths;
    paths.logFile = "game.log";
    paths.plLinkBase = "players/Zedo";
    // Joins the pieces in the order they are handed over, so pieces out of order would change the
    // text.
    auto text = [&](int threads) {
        std::string out;
        writeStatsJson(
            paths, Settings{}, g, shown, -1, [&](std::string_view piece) { out += piece; }, threads);
        return out;
    };
    const std::string one = text(1);
    Json data;
    ASSERT_NO_THROW(data = Json::parse(one));
    ASSERT_EQ(data["players"].size(), shown.size());
    // Player 0 is not in the list, so the first entry is number 1.
    EXPECT_EQ(data["players"][0]["name"], "P1");
    for (const int threads : {2, 3, 8}) EXPECT_EQ(text(threads), one) << threads << " threads";
    // the data file and the script's copy written at once (no data-only pieces here)
    for (const int threads : {1, 2, 8}) {
        // Two separate strings, so a piece sent to the wrong receiver or left out for one of them
        // shows up below.
        std::string dataText, script;
        writeStatsJsonTwice(
            paths, Settings{}, g, shown, -1, [&](std::string_view piece) { dataText += piece; },
            [&](std::string_view piece) { script += piece; }, threads);
        EXPECT_EQ(dataText, one) << threads << " threads";
        EXPECT_EQ(script, one) << threads << " threads";
    }
}

// Records without frag lines (a part of a log where nobody played).
TEST(StatsJson, RecordsWithoutFragLinesGiveEmptyListsAndNulls) {
    glblInfo g;
    g.totalLines = 3;
    // The table stays empty, in step with a glblInfo that has no names; computeFeats and the
    // writer have to cope with both.
    PlayerTable table;
    g.feats = computeFeats(g, Settings{}, table.players);
    pathSet paths;
    paths.logFile = "quiet.log";
    const Json data = Json::parse(statsJson(paths, Settings{}, g, table.players));
    EXPECT_TRUE(data["log"]["first_frag"].is_null());
    EXPECT_EQ(data["log"]["frag_lines"], 0);
    EXPECT_EQ(data["log"]["lines"], 3);
    EXPECT_EQ(data["totals"]["map_periods"], 0);
    EXPECT_EQ(data["players"], Json::array());
    EXPECT_EQ(data["records"], Json::array());
    EXPECT_EQ(data["awards"], Json::array());
    // Checks the parsed data written out again, not the writer's own text.
    expectValid(data.dump());
}

// The alias line joins Meph to Mephisto, and the name written first there is shown although the
// log has Meph first. The ignored Bob is neither listed nor counted.
TEST(StatsJson, AnAliasIsOnePlayerUnderItsFirstNameAndIgnoredNamesAreAbsent) {
    // The victim comes before the killer in fragText. Mephisto thus dies twice by Zedo, once as
    // Meph, and Zedo dies once by Mephisto and once by Bob, whose kill is dropped; that leaves 2
    // deaths and a nemesis with 1 kill.
    const std::string log = test::fragText("19981005120000", "DM-Deck16", "Meph", "Zedo") +
                            test::fragText("19981005120010", "DM-Deck16", "Zedo", "Mephisto") +
                            test::fragText("19981005120020", "DM-Deck16", "Zedo", "Bob") +
                            test::fragText("19981005120030", "DM-Deck16", "Mephisto", "Zedo");
    const SiteRun site = runSite(log, "set alias Mephisto/Meph\nset ignore Bob\n");
    ASSERT_EQ(site.status, 0) << site.out;
    const Json data = Json::parse(site.json);
    std::vector<std::string> names;
    for (const Json& p : data["players"]) names.push_back(p["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Mephisto", "Zedo"}));
    EXPECT_EQ(data["players"][0]["deaths"], 2);
    EXPECT_EQ(data["players"][1]["nemesis"], (Json{{"name", "Mephisto"}, {"kills", 1}}));
}

// The data files are put in place with the pages: a run that fails leaves
// those of the run before, and no file of its own.
TEST(StatsJson, AFailedRunKeepsTheDataOfTheRunBefore) {
    TempDir dir;
    fs::create_directories("headers");
    fs::create_directories("players");
    for (const auto& e : fs::directory_iterator(kSource / "headers"))
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
    writeFile("a.log", test::fragText("19981005120000", "DM-Deck16", "Bob", "Zedo"));
    ASSERT_EQ(test::runZedostats({"a.log"}).status, 0);
    const std::string json = readFile("stats.json");
    const std::string js = readFile("stats.js");
    // Makes sure the first run really wrote its data; two empty texts would otherwise compare
    // equal below.
    ASSERT_NE(json.find("\"Zedo\""), std::string::npos);

    fs::remove("headers/ZedoStatsRankingHead.html");  // the last page of the run fails
    // Kane takes the place of Zedo, so the second run's data would differ from the first's if it
    // were put in place.
    writeFile("b.log", test::fragText("19981005120000", "DM-Deck16", "Bob", "Kane"));
    const test::ChildRun failed = test::runZedostats({"b.log"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(readFile("stats.json"), json);
    EXPECT_EQ(readFile("stats.js"), js);
    // rfind at position 0 asks whether the name starts with the prefix. The hyphen matters: a name
    // such as .zedostats.lock does not match.
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().rfind(".zedo-", 0), 0u) << e.path();
}

}  // namespace
