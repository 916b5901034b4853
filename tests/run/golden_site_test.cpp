// Golden output: the program on the bundled example log and on a generated
// log of some 230 players (the 90-player cap, the 24 ranked players and many
// ties in activity and netto all matter there) must write exactly the pages
// and console output recorded in tests/golden/. Speed work on the reader, the
// tallies and the sorts must not change a single byte.
//
// The run's own dates (the "Sys Date" and "Log Date" texts) are masked: they
// are read from the console and replaced wherever they occur.
//
// Every run is repeated with 1, 2 and 7 reading threads (the last two reading
// the log in small chunks, so that every thread gets some) and with each
// wide-compare variant of the scan (ZEDO_THREADS, ZEDO_CHUNK_BYTES, ZEDO_ISA):
// not a byte may change.
//
// To record the golden files afresh (only after a deliberate change of the
// output): ZEDO_GOLDEN_UPDATE=1 zedostats_tests --gtest_filter='Runs/GoldenSite.*/Default'
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

#include "genlog.h"

extern char** environ;

using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = ZEDO_SOURCE_DIR;
const fs::path kGolden = kSource / "tests" / "golden";

bool updating() {
    const char* v = std::getenv("ZEDO_GOLDEN_UPDATE");
    return v && *v && std::string(v) != "0";
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The environment of the program's runs: this process's, with the settings of
// the test's parameter.
struct RunEnv {
    std::string name;
    std::vector<std::string> settings;  // "NAME=VALUE"
};

std::vector<char*> environmentWith(const std::vector<std::string>& settings, std::vector<std::string>& storage) {
    storage.clear();
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& s : settings) {
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == s.substr(0, s.find('=') + 1);
        }
        if (!replaced) storage.push_back(entry);
    }
    for (const std::string& s : settings) storage.push_back(s);
    std::vector<char*> env;
    for (std::string& s : storage) env.push_back(s.data());
    env.push_back(nullptr);
    return env;
}

void PrintTo(const RunEnv& env, std::ostream* os) { *os << env.name; }

const RunEnv* currentEnv = nullptr;

// Runs the program on `log` in the working directory; returns the exit status
// and the console output.
int runProgram(const std::string& log, std::string& console) {
    const std::string out = (fs::current_path() / "console.out").string();
    std::vector<std::string> words{ZEDO_BINARY, log};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int status = -1;
    std::vector<std::string> storage;
    std::vector<char*> env = environmentWith(currentEnv ? currentEnv->settings : std::vector<std::string>{}, storage);
    if (posix_spawn(&pid, ZEDO_BINARY, &actions, nullptr, argv.data(), env.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&actions);
    console = readFile(out);
    fs::remove(out);
    return status;
}

// The text between `open` and the next `close` after `label`.
std::string between(const std::string& text, const std::string& label, const std::string& open,
                    const std::string& close) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return {};
    const size_t from = text.find(open, at + label.size());
    if (from == std::string::npos) return {};
    const size_t to = text.find(close, from + open.size());
    if (to == std::string::npos) return {};
    return text.substr(from + open.size(), to - from - open.size());
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// Masks the dates of the run, as the console reports them.
class DateMask {
public:
    explicit DateMask(const std::string& console) {
        dates_ = {
            {between(console, "Sys Date: Short", "<", ">"), "<<SYS DATE SHORT>>"},
            {between(console, "          Long ", "<", ">"), "<<SYS DATE LONG>>"},
            {between(console, "Log Date:", "<", ">"), "<<LOG DATE>>"},
        };
        // the longer text first, should one contain another
        std::sort(dates_.begin(), dates_.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    }
    bool complete() const {
        return std::all_of(dates_.begin(), dates_.end(), [](const auto& d) { return !d.first.empty(); });
    }
    std::string operator()(std::string text) const {
        for (const auto& [date, mask] : dates_) replaceAll(text, date, mask);
        return text;
    }

private:
    std::vector<std::pair<std::string, std::string>> dates_;
};

// The first line where two texts differ, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    size_t line = 1;
    size_t start = 0;
    const size_t n = std::min(expected.size(), actual.size());
    size_t i = 0;
    for (; i < n && expected[i] == actual[i]; ++i) {
        if (expected[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    auto lineAt = [start](const std::string& s) {
        const size_t end = s.find('\n', start);
        return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    return "line " + std::to_string(line) + "\n  expected: " + lineAt(expected) + "\n  actual:   " + lineAt(actual);
}

// The output of one run: file name (relative to the run folder) -> masked bytes.
using Site = std::map<std::string, std::string>;

Site collectSite(const fs::path& dir, const std::string& console) {
    const DateMask mask(console);
    EXPECT_TRUE(mask.complete()) << "the console lacks a date line";
    Site site;
    site["console.txt"] = mask(console);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), dir).generic_string();
        if (rel.rfind("headers/", 0) == 0 || entry.path().extension() != ".html") continue;
        site[rel] = mask(readFile(entry.path()));
    }
    return site;
}

// Lays out a run folder the way the example script does and runs the program
// on `logName` there.
Site runSite(const std::string& logName, const std::string& logBytes) {
    TempDir dir;
    fs::create_directories("players");
    fs::create_directories("headers");
    // The frozen copy of the design the golden pages were made with, so
    // that a change of the shipped design does not change them.
    for (const auto& entry : fs::directory_iterator(kGolden / "templates")) {
        if (entry.path().extension() == ".html")
            fs::copy_file(entry.path(), fs::path("headers") / entry.path().filename());
    }
    writeFile(logName, logBytes);
    // an old modification time, so that the log's date never equals the run's
    const utimbuf stamp{1000000000, 1000000000};
    EXPECT_EQ(utime(logName.c_str(), &stamp), 0);
    std::string console;
    EXPECT_EQ(runProgram(logName, console), 0) << console;
    return collectSite(dir.path(), console);
}

// Pages kept whole are compared byte for byte; the others are kept as a
// manifest line "name size fnv1a-64" each (the player pages of the big log
// would make the golden files too large).
bool keptWhole(const std::string& rel, bool playersWhole) { return playersWhole || rel.rfind("players/", 0) != 0; }

void writeGolden(const fs::path& dir, const Site& site, bool playersWhole, const std::string& logLine) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string manifest = logLine;
    for (const auto& [rel, bytes] : site) {
        if (keptWhole(rel, playersWhole)) {
            writeFile(dir / rel, bytes);
        } else {
            manifest += rel + " " + std::to_string(bytes.size()) + " " + hex(fnv1a(bytes)) + "\n";
        }
    }
    writeFile(dir / "MANIFEST", manifest);
}

void compareGolden(const fs::path& dir, const Site& site, bool playersWhole, const std::string& logLine) {
    ASSERT_TRUE(fs::exists(dir / "MANIFEST")) << dir << " is missing; record it with ZEDO_GOLDEN_UPDATE=1";
    const std::string manifest = readFile(dir / "MANIFEST");
    // the generated log itself must be the one the golden files were made from
    ASSERT_EQ(manifest.substr(0, logLine.size()), logLine)
        << "the log differs from the one the golden output was recorded from (did the generator change?)";
    std::map<std::string, std::string> hashed;  // name -> "size hash"
    {
        size_t pos = logLine.size();
        while (pos < manifest.size()) {
            const size_t end = manifest.find('\n', pos);
            const std::string line = manifest.substr(pos, end - pos);
            pos = end == std::string::npos ? manifest.size() : end + 1;
            const size_t space = line.find(' ');
            if (space != std::string::npos) hashed[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    std::vector<std::string> expectedNames;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST") continue;
        expectedNames.push_back(fs::relative(entry.path(), dir).generic_string());
    }
    for (const auto& [name, value] : hashed) expectedNames.push_back(name);
    std::sort(expectedNames.begin(), expectedNames.end());
    std::vector<std::string> actualNames;
    for (const auto& [rel, bytes] : site) actualNames.push_back(rel);
    EXPECT_EQ(actualNames, expectedNames) << "the set of pages differs";

    for (const auto& [rel, bytes] : site) {
        if (keptWhole(rel, playersWhole)) {
            if (!fs::exists(dir / rel)) continue;  // reported above
            const std::string expected = readFile(dir / rel);
            EXPECT_TRUE(bytes == expected) << rel << " differs at " << firstDifference(expected, bytes);
        } else {
            const auto it = hashed.find(rel);
            if (it == hashed.end()) continue;
            EXPECT_EQ(std::to_string(bytes.size()) + " " + hex(fnv1a(bytes)), it->second) << rel << " differs";
        }
    }
}

void checkGolden(const std::string& name, const std::string& logName, const std::string& logBytes, bool playersWhole) {
    const Site site = runSite(logName, logBytes);
    ASSERT_FALSE(site.empty());
    const std::string logLine =
        "log " + logName + " " + std::to_string(logBytes.size()) + " " + hex(fnv1a(logBytes)) + "\n";
    if (updating() && (!currentEnv || currentEnv->settings.empty())) {
        writeGolden(kGolden / name, site, playersWhole, logLine);
        GTEST_SKIP() << "recorded " << (kGolden / name);
    }
    compareGolden(kGolden / name, site, playersWhole, logLine);
}

// The many players' log: the generator's log for these options.
std::string manyPlayersLog() {
    genlog::Options o;
    o.players = 300;
    o.maps = 20;
    o.frags = 6000;
    o.days = 10;
    o.seed = 4242;
    return zedo::test::generatedLog(o);
}

class GoldenSite : public testing::TestWithParam<RunEnv> {
protected:
    void SetUp() override { currentEnv = &GetParam(); }
    void TearDown() override { currentEnv = nullptr; }
};

TEST_P(GoldenSite, ExampleSiteIsUnchanged) {
    const std::string log = readFile(kSource / "example" / "example.log");
    ASSERT_FALSE(log.empty());
    checkGolden("example", "example.log", log, true);
}

TEST_P(GoldenSite, ManyPlayersSiteIsUnchanged) {
    const std::string log = manyPlayersLog();
    ASSERT_FALSE(log.empty());
    checkGolden("many", "many.log", log, false);
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenSite,
                         testing::Values(RunEnv{"Default", {}}, RunEnv{"Threads1", {"ZEDO_THREADS=1"}},
                                         RunEnv{"Threads2", {"ZEDO_THREADS=2", "ZEDO_CHUNK_BYTES=4096"}},
                                         RunEnv{"Threads7", {"ZEDO_THREADS=7", "ZEDO_CHUNK_BYTES=1000"}},
                                         RunEnv{"IsaPlain", {"ZEDO_ISA=plain"}}, RunEnv{"IsaSse2", {"ZEDO_ISA=sse2"}},
                                         RunEnv{"IsaAvx2", {"ZEDO_ISA=avx2"}}),
                         [](const testing::TestParamInfo<RunEnv>& run) { return run.param.name; });

}  // namespace
