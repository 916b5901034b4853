// What the README, docs/setup.md and the man page tell an admin to run, run:
// the set-up script, the cron line under cron's own environment, the links of
// the installed README, and the web server snippets that keep a site's own
// files from visitors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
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

const fs::path kSource = ZEDO_SOURCE_DIR;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::set<std::string> wordsOf(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.insert(w);
    return words;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Runs `args` as a user whom the script cannot make install anything: nobody
// when the tests run as root.
ChildRun runUnprivileged(const std::vector<std::string>& args, const fs::path& cwd) {
    return runChild(args, cwd, ::geteuid() == 0 ? 65534 : -1);
}

// The set-up script, copied to a folder that every user may read.
class SetupScript : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        fs::copy_file(kSource / "tools/setup.sh", "setup.sh");
        fs::create_directory("empty");
        fs::permissions("empty", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    }
    // The script with only `path` as PATH, `include` as the header folder and
    // `python` as the interpreter of the tests (by default the one these tests run).
    ChildRun setup(const std::string& groups, const std::string& path, const std::string& include,
                   const std::string& python = ZEDO_PYTHON) {
        std::vector<std::string> args = {
            "/usr/bin/env",          "-i",        "PATH=" + path, "ZEDO_SETUP_INCLUDE=" + include,
            "ZEDO_PYTHON=" + python, "/bin/bash", "setup.sh"};
        // the fonts' folder of a machine with every header, else the same empty folder
        args.insert(args.begin() + 4, "ZEDO_SETUP_SHARE=" + (include == "/usr/include" ? "/usr/share" : include));
        for (const std::string& g : wordsOf(groups)) args.push_back(g);
        return runUnprivileged(args, dir_.path());
    }
    TempDir dir_;
};

// On a machine that lacks everything, the script names every package in one
// apt-get line and fails; the README's line lists the same packages.
TEST_F(SetupScript, NamesEveryMissingPackageInTheReadmesLine) {
    const std::string empty = (dir_.path() / "empty").string();
    const std::string all =
        "g++ cmake make pkg-config libxxhash-dev zlib1g-dev libzstd-dev libbz2-dev liblzma-dev nlohmann-json3-dev "
        "libabsl-dev libcairo2-dev libpng-dev fonts-dejavu-core libgtest-dev libbenchmark-dev libxml2-utils "
        "python3-jsonschema";
    const ChildRun r = setup("tests", empty, empty, empty + "/python3");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tools/setup.sh: missing: " + all +
                         "\nInstall them as root (Debian or Ubuntu), then run this again:\n"
                         "  apt-get update && apt-get install -y " +
                         all + "\n");

    std::string readmeLine;
    for (const std::string& line : linesOf(readFile(kSource / "README.md")))
        if (line.starts_with("apt-get install ")) readmeLine = line.substr(std::string("apt-get install ").size());
    EXPECT_EQ(wordsOf(readmeLine), wordsOf(all)) << readmeLine;

    // The program alone needs neither GoogleTest nor Google Benchmark.
    const ChildRun program = setup("program", empty, empty);
    EXPECT_EQ(program.status, 1);
    EXPECT_EQ(program.err.find("libgtest-dev"), std::string::npos) << program.err;
    EXPECT_NE(program.err.find("libxxhash-dev"), std::string::npos) << program.err;

    EXPECT_EQ(setup("nonsense", empty, empty).status, 2);
}

// Where the commands and headers are there (as tools/test.sh left them),
// nothing is asked for, whatever the PATH: the interpreter checked is the
// one these tests run.
TEST_F(SetupScript, AsksForNothingThatIsThere) {
    for (const char* path : {"/usr/local/bin:/usr/bin:/bin", "/usr/bin:/bin"}) {
        const ChildRun r = setup("program tests", path, "/usr/include");
        EXPECT_EQ(r.status, 0) << path << ": " << r.err;
        EXPECT_EQ(r.out + r.err, "") << path;
    }
}

// A python3 first on the PATH that has everything (a pyenv or a virtual
// environment) does not hide that the tests' own interpreter lacks jsonschema.
TEST_F(SetupScript, ChecksTheTestsInterpreterNotThePathsPython) {
    fs::create_directory("pybin");
    writeFile("pybin/python3", "#!/bin/sh\nexit 0\n");
    fs::permissions("pybin/python3", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions("pybin", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string path = (dir_.path() / "pybin").string() + ":/usr/local/bin:/usr/bin:/bin";
    const ChildRun r = setup("tests", path, "/usr/include", (dir_.path() / "nopython").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing: python3-jsonschema\n"), std::string::npos) << r.err;
}

// The first cron line of docs/setup.md, as written but for the program's and the
// site's places, under cron's own environment: a PATH of /usr/bin:/bin and
// nothing else. The README and the man page give the same line.
TEST(DocumentedCronLine, RunsUnderCronsEnvironment) {
    std::string cronLine;
    const std::regex schedule(R"(^[0-9]+ [0-9]+ \* \* \* (.*)$)");
    std::smatch m;
    for (const std::string& line : linesOf(readFile(kSource / "docs/setup.md"))) {
        if (!std::regex_match(line, m, schedule)) continue;
        cronLine = line;  // the first: the one for the site owner's own crontab
        break;
    }
    ASSERT_FALSE(cronLine.empty()) << "no crontab line in docs/setup.md";
    EXPECT_NE(readFile(kSource / "README.md").find("\n" + cronLine + "\n"), std::string::npos);
    EXPECT_NE(replaced(readFile(kSource / "docs/zedostats.1"), "\\-", "-").find("\n" + cronLine + "\n"),
              std::string::npos);

    TempDir dir;
    const fs::path site = dir.path() / "srv/stats";
    const fs::path logs = dir.path() / "var/log/unreal";
    ASSERT_EQ(runChild({ZEDO_BINARY, "--init", site.string()}, dir.path()).status, 0);
    fs::create_directories(logs);
    fs::copy_file(kSource / "example/example.log", logs / "ucc.log");

    ASSERT_TRUE(std::regex_match(cronLine, m, schedule));
    std::string command = m[1];
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"/usr/local/bin/zedostats", ZEDO_BINARY},
                                   {"/srv/stats", site.string()},
                                   {"/var/log/unreal", logs.string()}}) {
        EXPECT_NE(command.find(from), std::string::npos) << from << " is not in: " << cronLine;
        command = replaced(command, from, to);
    }
    const ChildRun r = runChild({"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "/bin/sh", "-c", command}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");  // the console went to /dev/null
    EXPECT_NE(readFile(site / "ZedoStats.html").find("</html>"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(site / "players/ZedoStatsPlayer-player.html"));
}

// Installed, the README's links and the docs it names lead to files, and the
// man page's folder of docs holds the guides and the snippets.
TEST(InstalledDocs, ReadmeLinksWork) {
    TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    const std::string install = std::string("\"") + ZEDO_CMAKE_COMMAND + "\" --install \"" + ZEDO_BUILD_DIR +
                                "\" --prefix \"" + prefix.string() + "\" >install.out 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile("install.out");
    const fs::path doc = prefix / "share/doc/zedostats";
    const std::string readme = readFile(doc / "README.md");
    const std::regex link(R"(\]\(([^)#]+)\)|src="([^"]+)\"|`(docs/[^` ]+)`)");
    int links = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it) {
        const std::smatch& found = *it;
        const std::string target = found[1].matched   ? found[1].str()
                                   : found[2].matched ? found[2].str()
                                                      : found[3].str();
        if (target.find("://") != std::string::npos) continue;
        ++links;
        EXPECT_TRUE(fs::exists(doc / target)) << target;
    }
    EXPECT_GE(links, 3);
    for (const char* file :
         {"docs/setup.md", "docs/templates.md", "docs/webserver/nginx.conf", "docs/webserver/apache.conf"})
        EXPECT_TRUE(fs::is_regular_file(doc / file)) << file;
}

// ---- the web server snippets ----

// The rules of a snippet as regular expressions, each with what it is
// matched against: the path of the request, or the file's name.
struct DenyRule {
    std::regex pattern;
    bool onName;
};

std::vector<DenyRule> nginxRules() {
    std::vector<DenyRule> rules;
    const std::regex location(R"(^location ~ (\S+) \{$)");
    std::smatch m;
    for (const std::string& line : linesOf(readFile(kSource / "docs/webserver/nginx.conf")))
        if (std::regex_match(line, m, location)) rules.push_back({std::regex(m[1].str()), false});
    return rules;
}

std::vector<DenyRule> apacheRules() {
    std::vector<DenyRule> rules;
    const std::regex files(R"re(^<FilesMatch "(.+)">$)re");
    const std::regex uri(R"re(^<If "%\{REQUEST_URI\} =~ m#(.+)#">$)re");
    std::smatch m;
    for (const std::string& line : linesOf(readFile(kSource / "docs/webserver/apache.conf"))) {
        if (std::regex_match(line, m, files)) rules.push_back({std::regex(m[1].str()), true});
        if (std::regex_match(line, m, uri)) rules.push_back({std::regex(m[1].str()), false});
    }
    return rules;
}

bool denied(const std::vector<DenyRule>& rules, const std::string& request) {
    const std::string name = request.substr(request.rfind('/') + 1);
    return std::any_of(rules.begin(), rules.end(),
                       [&](const DenyRule& r) { return std::regex_search(r.onName ? name : request, r.pattern); });
}

TEST(WebServerSnippets, DenyTheSitesOwnFilesAndServeThePages) {
    const std::vector<std::string> private_ = {"/zo.cfg",
                                               "/.zedostats.lock",
                                               "/.zedostats.journal",
                                               "/.zedostats.files",
                                               "/week/.zedostats.files",
                                               "/.zedo-host-4711-a1B2c3",
                                               "/u.tst",
                                               "/ucc.log",
                                               "/logs/ucc.log.2.gz",
                                               "/stats/headers/ZedoStatsHead.html",
                                               "/headers/ZedoStatsPlayerStatsHead.html"};
    const std::vector<std::string> public_ = {"/ZedoStats.html",
                                              "/stats/ZedoStatsPlayerNames.html",
                                              "/players/ZedoStatsPlayer0.html",
                                              "/players/ZedoStatsPlayer0.html.gz",
                                              "/stats.json.gz",
                                              "/headers/zedostats.css",
                                              "/headers/zedostats.js",
                                              "/catalog.html"};
    for (const auto& [server, rules] : {std::pair{"nginx", nginxRules()}, std::pair{"apache", apacheRules()}}) {
        SCOPED_TRACE(server);
        EXPECT_GE(rules.size(), 3u);
        for (const std::string& request : private_) EXPECT_TRUE(denied(rules, request)) << request;
        for (const std::string& request : public_) EXPECT_FALSE(denied(rules, request)) << request;
    }
}

}  // namespace
