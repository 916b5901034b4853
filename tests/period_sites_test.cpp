// The sites of the periods, from whole runs: each period's folder holds
// exactly the site that a run on a log of the period's frag lines alone
// writes (its period links aside), its console block is that run's console
// after the log is read, the links between the sites resolve on disk, and a
// failed run changes no site.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures.h"
#include "main/driver.h"
#include "period_util.h"
#include "schema_check.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

const fs::path kDesign = fs::path(ZEDO_SOURCE_DIR) / "headers";

struct RunResult {
    int status = -1;
    std::string out;
};

// The program on `log` in the working directory; standard error is dropped.
RunResult runOn(const std::string& log) {
    std::vector<std::string> args{"zedostats", log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    RunResult r;
    testing::internal::CaptureStderr();
    r.out =
        zedo::test::captureStdout([&] { r.status = zedo::runZedostats(static_cast<int>(argv.size()), argv.data()); });
    testing::internal::GetCapturedStderr();
    return r;
}

// The default design in `folder`headers/ and an empty `folder`players/.
void layOutSite(const fs::path& folder) {
    fs::create_directories(folder / "players");
    fs::copy(kDesign, folder / "headers", fs::copy_options::recursive);
}

// The files below `dir` (relative name -> bytes), the run's temporary files
// included, should one be left; not the site lock.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().filename() != ".zedostats.lock")
            files[fs::relative(e.path(), dir).generic_string()] = readFile(e.path());
    }
    return files;
}

// The names of the files that differ between two sets of files.
std::string changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::string names;
    for (const auto& [file, bytes] : a)
        if (!b.count(file) || b.at(file) != bytes) names += file + " ";
    for (const auto& [file, bytes] : b)
        if (!a.count(file)) names += file + " ";
    return names;
}

std::string between(const std::string& text, const std::string& label, const std::string& open,
                    const std::string& close) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return {};
    const size_t from = text.find(open, at + label.size());
    const size_t to = text.find(close, from + open.size());
    return text.substr(from + open.size(), to - from - open.size());
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

const std::string kNav = "<nav class=\"periods\"";

// A page as the comparisons see it: the run's dates (from its console)
// masked, the period links' lines dropped.
std::string comparable(std::string page, const std::string& console) {
    replaceAll(page, between(console, "          Long ", "<", ">"), "<<LONG DATE>>");
    replaceAll(page, between(console, "Sys Date: Short", "<", ">"), "<<SHORT DATE>>");
    std::string out;
    for (const std::string& line : zedo::test::linesOf(page))
        if (line.rfind(kNav, 0) != 0) out += line + "\n";
    return out;
}

// The console lines of period `name`'s site, its "Period" line left out.
std::string periodBlock(const std::string& console, const std::string& name) {
    const std::string head = "Period " + name + ": Frag Lines ";
    const size_t at = console.find(head);
    if (at == std::string::npos) return {};
    const size_t from = console.find('\n', at) + 1;
    const size_t next = console.find("\nPeriod ", from);
    return console.substr(from, next == std::string::npos ? std::string::npos : next + 1 - from);
}

// What a run prints once it has read the log.
std::string afterReading(const std::string& console) {
    const std::string mark = "        Freeing tmp Player Array Mem\n";
    const size_t at = console.find(mark);
    return at == std::string::npos ? std::string() : console.substr(at + mark.size());
}

struct Period {
    std::string name;
    int days;
};
const std::vector<Period> kPeriods = {{"day", 1}, {"two", 2}, {"week", 7}, {"all", 3650}};

std::string periodLines() {
    std::string cfg;
    for (const Period& p : kPeriods) cfg += "set period " + p.name + " " + std::to_string(p.days) + "\n";
    return cfg;
}

TEST(PeriodSites, EachIsTheSiteOfItsCutLog) {
    for (const auto& [logName, log] : zedo::test::severalDayLogs()) {
        SCOPED_TRACE(logName);
        const std::vector<std::string> frags = zedo::test::fragLinesOf(log);
        TempDir whole;
        layOutSite(".");
        writeFile("server.log", log);
        writeFile("zo.cfg", "set MultiKillSeconds 5\n" + periodLines());
        const RunResult a = runOn("server.log");
        ASSERT_EQ(a.status, 0) << a.out;
        size_t periodsAt = a.out.find("\nPeriod ");
        ASSERT_NE(periodsAt, std::string::npos);
        EXPECT_EQ(a.out.find("Generating Ranking Table Page"), a.out.rfind("Generating Ranking Table Page", periodsAt))
            << "the periods follow the whole log's lines";
        for (const Period& p : kPeriods) {
            SCOPED_TRACE(p.name);
            const size_t first = zedo::test::lastDaysStart(frags, p.days);
            EXPECT_NE(a.out.find("\nPeriod " + p.name + ": Frag Lines " + std::to_string(frags.size() - first) + "\n"),
                      std::string::npos);
            if (logName == "lonely-last-day" && p.days == 1) {
                EXPECT_EQ(first, frags.size() - 1);
            }
            std::map<std::string, std::string> got = filesBelow(p.name);
            // the sums of the match files written, whose links to the other
            // periods the cut log's site has not
            got.erase("matches/written.txt");

            TempDir cutDir;
            layOutSite(p.name);
            writeFile("server.log", zedo::test::logOf(frags, first));  // the name the data files show
            writeFile("zo.cfg", "set MultiKillSeconds 5\nset path ./" + p.name + "/\n");
            const RunResult b = runOn("server.log");
            ASSERT_EQ(b.status, 0) << b.out;
            EXPECT_EQ(periodBlock(a.out, p.name), afterReading(b.out));
            std::map<std::string, std::string> want = filesBelow(p.name);
            // (the cut log's own site keeps its list of files, which the whole site keeps above it)
            std::erase_if(want, [](const auto& f) {
                return f.first.ends_with("Head.html") || f.first.ends_with(".zedostats.files");
            });
            want.erase("matches/written.txt");
            ASSERT_EQ(got.size(), want.size());
            for (const auto& [file, bytes] : want) {
                ASSERT_TRUE(got.count(file)) << file;
                EXPECT_EQ(comparable(got.at(file), a.out), comparable(bytes, b.out)) << file;
                if (file.ends_with(".html")) {
                    EXPECT_EQ(zedo::test::occurrences(got.at(file), kNav), 1u) << file;
                }
            }
        }
    }
}

// The whole log's statistics data lists the periods; a period's own data,
// that of its cut log, does not (the comparison above holds it byte for byte).
TEST(PeriodSites, TheWholeLogsDataListsThePeriods) {
    const std::string log = zedo::test::severalDayLogs()[1].second;  // the clock steps back
    const std::vector<std::string> frags = zedo::test::fragLinesOf(log);
    TempDir dir;
    layOutSite(".");
    writeFile("server.log", log);
    writeFile("zo.cfg", periodLines());
    ASSERT_EQ(runOn("server.log").status, 0);
    const std::string text = readFile("stats.json");
    const nlohmann::json data = nlohmann::json::parse(text);
    ASSERT_EQ(data["periods"].size(), kPeriods.size());
    const auto stamp = [](const std::string& line) {
        const std::string d = line.substr(zedo::test::stampAt(line), 14);
        return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + "T" + d.substr(8, 2) + ":" +
               d.substr(10, 2) + ":" + d.substr(12, 2);
    };
    for (size_t k = 0; k < kPeriods.size(); ++k) {
        const nlohmann::json& p = data["periods"][k];
        const size_t first = zedo::test::lastDaysStart(frags, kPeriods[k].days);
        EXPECT_EQ(p["name"], kPeriods[k].name);
        EXPECT_EQ(p["days"], kPeriods[k].days);
        EXPECT_EQ(p["first_frag"], stamp(frags[first]));
        EXPECT_EQ(p["last_frag"], stamp(frags.back()));
        EXPECT_EQ(p["frag_lines"], frags.size() - first);
        EXPECT_EQ(p["folder"], kPeriods[k].name + "/");
        EXPECT_FALSE(nlohmann::json::parse(readFile(kPeriods[k].name + "/stats.json")).contains("periods"));
    }
    EXPECT_EQ(zedo::test::schemaErrors(readFile("stats.json")), "");
}

// A period that reaches before the log's first line makes the whole log's
// site again (a log of frag lines only: its lines processed are its frag
// lines).
TEST(PeriodSites, APeriodLongerThanTheLogIsTheWholeLogsSite) {
    const std::string log = zedo::test::logOf(zedo::test::fragLinesOf(zedo::test::severalDayLogs().front().second));
    TempDir dir;
    layOutSite(".");
    writeFile("server.log", log);
    writeFile("zo.cfg", "set period all 3650\n");
    const RunResult r = runOn("server.log");
    ASSERT_EQ(r.status, 0) << r.out;
    std::map<std::string, std::string> site = filesBelow(".");
    const std::map<std::string, std::string> period = filesBelow("all");
    size_t pages = 0;
    for (const auto& [file, bytes] : site) {
        if (!file.ends_with(".html") || file.ends_with("Head.html") || file.starts_with("all/")) continue;
        ++pages;
        ASSERT_TRUE(period.count(file)) << file;
        EXPECT_EQ(comparable(period.at(file), r.out), comparable(bytes, r.out)) << file;
    }
    EXPECT_GT(pages, 6u);
    EXPECT_EQ(period.at("headers/zedostats.css"), readFile(kDesign / "zedostats.css"));
    EXPECT_EQ(period.count("headers/ZedoStatsHead.html"), 0u);
}

// A run that fails while it puts its pages in place leaves the rest to the
// next run (here --recover), the periods' pages included.
TEST(PeriodSites, AnInterruptedCommitIsFinishedWithThePeriods) {
    TempDir dir;
    layOutSite(".");
    writeFile("zo.cfg", "set period day 1\nset period week 7\n");
    writeFile("server.log", zedo::test::severalDayLogs().front().second);
    ASSERT_EQ(runOn("server.log").status, 0);
    const std::map<std::string, std::string> before = filesBelow(".");

    genlog::Options other;
    other.players = 30;
    other.frags = 2400;
    other.days = 5;
    other.seed = 77;
    writeFile("server.log", zedo::test::generatedLog(other));
    ::setenv("ZEDO_TEST_RENAME_FAIL", "40", 1);  // a player page of the day's site
    const RunResult failed = runOn("server.log");
    ::unsetenv("ZEDO_TEST_RENAME_FAIL");
    ASSERT_EQ(failed.status, 1);
    ASSERT_TRUE(fs::exists(".zedostats.journal"));
    const std::vector<std::string> args{"zedostats", "--recover"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    testing::internal::CaptureStderr();
    const std::string out = zedo::test::captureStdout([&] { zedo::runZedostats(2, argv.data()); });
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(".zedostats.journal"));

    const std::map<std::string, std::string> after = filesBelow(".");
    size_t written = 0;  // pages of the periods
    for (const std::string& line : zedo::test::linesOf(failed.out)) {
        if (line.rfind("        Writing... <./", 0) != 0) continue;
        const std::string page = line.substr(22, line.size() - 23);
        written += page.starts_with("day/") || page.starts_with("week/");
        EXPECT_TRUE(!before.count(page) || after.at(page) != before.at(page)) << page << " is the old run's";
    }
    EXPECT_GT(written, 30u);
    for (const auto& [file, bytes] : after)
        EXPECT_FALSE(fs::path(file).filename().string().starts_with(".zedo-")) << file;
}

// The design's other files, sub-folders included, are copied into a
// period's template folder; the templates and hidden files are not.
TEST(PeriodSites, TheDesignIsCopiedButNotTheTemplates) {
    TempDir dir;
    layOutSite(".");
    writeFile("headers/img/logo.png", std::string("\x89PNG\r\n\x1a\n\0\x01", 10));
    writeFile("headers/.htpasswd", "secret\n");
    writeFile("server.log", zedo::test::severalDayLogs().front().second);
    writeFile("zo.cfg", "set period day 1\n");
    ASSERT_EQ(runOn("server.log").status, 0);
    std::map<std::string, std::string> design;
    for (const auto& [file, bytes] : filesBelow("headers"))
        if (!file.ends_with("Head.html") && file[0] != '.') design[file] = bytes;
    EXPECT_EQ(filesBelow("day/headers"), design);
    EXPECT_EQ(design.count("img/logo.png"), 1u);
}

// The href values of a page's period links.
std::vector<std::string> periodHrefs(const std::string& page, std::string& current) {
    std::vector<std::string> hrefs;
    const size_t at = page.find(kNav);
    const std::string nav = page.substr(at, page.find('\n', at) - at);
    for (size_t h = nav.find("href=\""); h != std::string::npos; h = nav.find("href=\"", h + 1)) {
        const size_t end = nav.find('"', h + 6);
        hrefs.push_back(nav.substr(h + 6, end - h - 6));
        if (nav.compare(end, 21, "\" aria-current=\"page\"") == 0) current = hrefs.back();
    }
    return hrefs;
}

// From every page of every site, main pages and player pages alike, each
// period link and each style sheet or script leads to a file on disk (as a
// browser resolves it: from the page's folder, or from its base), and the
// link marked current leads to the page itself (a player page: its site's
// main page).
TEST(PeriodSites, LinksResolveOnDisk) {
    TempDir dir;
    layOutSite(".");
    writeFile("server.log", zedo::test::severalDayLogs().front().second);
    writeFile("zo.cfg", "set core My Stats\n" + periodLines());
    const RunResult r = runOn("server.log");
    ASSERT_EQ(r.status, 0) << r.out;
    size_t pages = 0;
    for (const auto& [file, bytes] : filesBelow(".")) {
        if (!file.ends_with(".html") || file.ends_with("Head.html")) continue;
        ++pages;
        SCOPED_TRACE(file);
        const fs::path page = fs::path(file);
        const std::string base = between(bytes, "<base href=", "\"", "\"");
        const fs::path from = (page.parent_path() / base).lexically_normal();
        auto resolved = [&](const std::string& href) {
            std::string name;  // the link with its %20 as spaces
            for (size_t i = 0; i < href.size(); ++i) {
                if (href.compare(i, 3, "%20") == 0) {
                    name += ' ';
                    i += 2;
                } else {
                    name += href[i];
                }
            }
            return (from / name).lexically_normal();
        };
        std::string current;
        const std::vector<std::string> hrefs = periodHrefs(bytes, current);
        EXPECT_EQ(hrefs.size(), kPeriods.size() + 1);
        for (const std::string& href : hrefs) EXPECT_TRUE(fs::exists(resolved(href))) << href;
        ASSERT_FALSE(current.empty());
        // a player page's (or a map's or a weapon's) leads to its site's main
        // page, a match's or a month's to its site's matches page
        const bool playerPage = file.find("players/") != std::string::npos || file.find("maps/") != std::string::npos ||
                                file.find("weapons/") != std::string::npos;
        const bool matchPage = file.find("matches/") != std::string::npos;
        const fs::path site = playerPage || matchPage ? page.parent_path().parent_path() : page.parent_path();
        EXPECT_EQ(resolved(current), playerPage  ? (site / "My Stats.html").lexically_normal()
                                     : matchPage ? (site / "My StatsMatches.html").lexically_normal()
                                                 : page.lexically_normal());
        for (const std::string attr : {"rel=\"stylesheet\" href=\"", "<script src=\""}) {
            const size_t at = bytes.find(attr);
            ASSERT_NE(at, std::string::npos) << attr;
            const size_t from2 = at + attr.size();
            EXPECT_TRUE(fs::exists(resolved(bytes.substr(from2, bytes.find('"', from2) - from2)))) << attr;
        }
    }
    EXPECT_GT(pages, 5 * 20u);
}

// A run that fails in a period changes no site and leaves no new folder; a
// period no longer set keeps its old folder as it was.
TEST(PeriodSites, AFailedRunChangesNoSite) {
    const auto logs = zedo::test::severalDayLogs();
    TempDir dir;
    layOutSite(".");
    writeFile("server.log", logs[0].second);
    writeFile("zo.cfg", "set period day 1\nset period week 7\n");
    ASSERT_EQ(runOn("server.log").status, 0);
    const std::map<std::string, std::string> before = filesBelow(".");

    // Another log, and a period whose folder cannot be made after two that can.
    writeFile("server.log", logs[2].second);
    writeFile("month", "not a folder\n");
    writeFile("zo.cfg", "set period day 1\nset period fresh 2\nset period week 7\nset period month 30\n");
    const RunResult failed = runOn("server.log");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("Period fresh: Frag Lines"), std::string::npos);
    EXPECT_FALSE(fs::exists("fresh"));
    fs::remove("month");
    std::map<std::string, std::string> after = filesBelow(".");
    std::map<std::string, std::string> was = before;
    for (const char* input : {"month", "zo.cfg", "server.log"}) {
        after.erase(input);
        was.erase(input);
    }
    EXPECT_EQ(changed(after, was), "");

    // week no longer set: its folder stays as the first run left it.
    writeFile("zo.cfg", "set period day 1\n");
    ASSERT_EQ(runOn("server.log").status, 0);
    const std::map<std::string, std::string> last = filesBelow(".");
    for (const auto& [file, bytes] : before) {
        if (file.starts_with("week/")) {
            EXPECT_EQ(last.at(file), bytes) << file;
        }
    }
    EXPECT_NE(last.at("day/ZedoStats.html"), before.at("day/ZedoStats.html"));
}

}  // namespace
