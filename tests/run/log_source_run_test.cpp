// Whole runs over several log files, plain and compressed: the same site as
// their concatenation, and bad input that leaves an earlier site as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "compress_util.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::bzipped;
using zedo::test::gzipped;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
using zedo::test::xzed;
using zedo::test::zstded;

// The tests read the templates and the example log from the source tree through this path; what
// they write themselves goes to relative paths.
const fs::path kSource = ZEDO_SOURCE_DIR;

// The status stays -1 until a run fills it in, so a result that was never set fails a check for 0.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in `folder` with the log files `logs`.
RunResult runIn(const fs::path& folder, const std::vector<std::string>& logs) {
    // The log names are passed on as given and the child works in `folder`, which is why the tests
    // write them with a leading "../".
    const zedo::test::ChildRun child = zedo::test::runZedostats(logs, folder);
    return {child.status, child.out, child.err};
}

// A site folder with the shipped templates and an empty player folder.
void makeSite(const fs::path& folder) {
    fs::create_directories(folder / "players");
    fs::create_directories(folder / "headers");
    for (const auto& entry : fs::directory_iterator(kSource / "headers")) {
        // Takes only the .html files directly in headers, not in folders below it. copy_file
        // throws when the target exists, so call makeSite once per site folder.
        if (entry.path().extension() == ".html")
            fs::copy_file(entry.path(), folder / "headers" / entry.path().filename());
    }
}

// Every file below `folder`, by name.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are relative to `folder`, so sites in two different folders can be compared key by
        // key. Folders themselves get no entry: an added empty one goes unnoticed.
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    }
    return files;
}

// The text between "<" and ">" on the console line that starts with `label`.
std::string consoleValue(const std::string& console, const std::string& label) {
    const size_t at = console.find(label);
    // A missing label gives an empty text, which replaceAll then ignores.
    if (at == std::string::npos) return {};
    const size_t from = console.find('<', at) + 1;
    return console.substr(from, console.find('>', from) - from);
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty `what` is found at every position, so the loop below would insert `with` without
    // end.
    if (what.empty()) return;
    // The search goes on behind the inserted text, so a `with` that contains `what` is not
    // replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A run's pages and console with its own dates masked and without the
// "Log File" lines.
std::map<std::string, std::string> maskedSite(const fs::path& folder, const RunResult& run) {
    const std::string shortDate = consoleValue(run.out, "Sys Date: Short");
    const std::string longDate = consoleValue(run.out, "          Long");
    auto mask = [&](std::string text) {
        // The long date goes first: if the short one is part of its text, masking the short one
        // first would keep the long one from matching.
        replaceAll(text, longDate, "<<LONG DATE>>");
        replaceAll(text, shortDate, "<<SHORT DATE>>");
        return text;
    };
    std::map<std::string, std::string> site;
    for (auto& [name, bytes] : filesIn(folder)) {
        // The templates under headers/ are input copied by makeSite, not pages of the run.
        if (name.rfind("headers/", 0) != 0) site[name] = mask(bytes);
        // the statistics data names the log files, as the console does
        if (name == "stats.json" || name == "stats.js") {
            std::string& text = site[name];
            const size_t from = text.find("\"files\":[");
            // A missing list passes npos on to `to`, so the text then stays as it is. Otherwise
            // the list is replaced up to its first "]", which means the log names used here must
            // not contain one.
            const size_t to = from == std::string::npos ? from : text.find(']', from);
            if (to != std::string::npos) text.replace(from, to + 1 - from, "\"files\":[<<LOG FILES>>]");
        }
    }
    std::string console;
    for (size_t at = 0; at < run.out.size();) {
        // `end` is one past the line break, or the size of the output when the last line has none:
        // for "ab\ncd" the lines end at 3 and then at min(npos, 4) + 1 = 5.
        const size_t end = std::min(run.out.find('\n', at), run.out.size() - 1) + 1;
        const std::string line = run.out.substr(at, end - at);
        if (line.rfind("Log File: <", 0) != 0) console += line;
        at = end;
    }
    // The console is compared like one more page, under a key of its own.
    site["(console)"] = mask(console);
    return site;
}

// The example log cut into pieces at line ends, at about the given fractions.
std::vector<std::string> cutAtLines(const std::string& log, const std::vector<double>& fractions) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (const double f : fractions) {
        // Each cut falls behind the first line break at or after the fraction. With 100 bytes and
        // a break at every tenth (9, 19, 29...), 0.25 starts the search at 25, finds 29 and cuts
        // at 30. The fractions must rise, and a line break must follow each of them.
        const size_t to = log.find('\n', static_cast<size_t>(f * static_cast<double>(log.size()))) + 1;
        parts.push_back(log.substr(from, to - from));
        from = to;
    }
    // The rest makes one part more than there are fractions, and the parts joined in order give
    // the log again.
    parts.push_back(log.substr(from));
    return parts;
}

void setOldTime(const fs::path& file) {
    // Access and modification time get the same fixed second, so the logs of both compared runs
    // have equal times.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // A failed ASSERT in a helper returns from the helper only; the calling test is marked as
    // failed but goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

const std::string& exampleLog() {
    // Read on first use and kept until the program ends, so the tests can hold references to it.
    static const std::string log = readFile(kSource / "example" / "example.log");
    return log;
}

TEST(LogSourceRun, PartsGiveTheSiteOfTheirConcatenation) {
    const std::string& log = exampleLog();
    // An empty or tiny example log would let the comparisons below pass without showing much.
    ASSERT_GT(log.size(), 100000u);
    std::vector<std::string> p = cutAtLines(log, {0.2, 0.35, 0.5, 0.7, 0.85});
    std::string noEnd = p[0];
    // Drops the line break that cutAtLines leaves at the end of a part. The run has to end the
    // line between the files itself, or the last line of one would merge with the first of the
    // next.
    noEnd.pop_back();
    struct File {
        std::string name;
        std::string bytes;
    };
    struct Case {
        const char* name;
        std::vector<File> files;  // given in this order
        std::string concatenation;
        // A case that leaves this out demands that standard error stays empty.
        std::string err = "";  // standard error
    };
    // Several gzip or zstd streams in one file, even one without data, must read as one text.
    // Where a part lacks its last line break, the next file starts at p[0].size(), so the expected
    // text is still the whole log.
    const std::vector<Case> cases = {
        {"plain parts", {{"a.log", p[0] + p[1]}, {"b.log", p[2]}, {"c.log", p[3] + p[4] + p[5]}}, log},
        {"a part without its last line end", {{"a.log", noEnd}, {"b.log", log.substr(p[0].size())}}, log},
        {"compressed parts of every kind",
         {{"a.log.gz", gzipped(p[0]) + gzipped(p[1])},
          {"b.log.zst", zstded(p[2]) + zstded("")},
          {"c.log.bz2", bzipped(p[3])},
          {"c.log.xz", xzed(p[4])},
          {"d.log", p[5]}},
         log},
        {"a compressed part without its last line end",
         {{"a.gz", gzipped(noEnd)}, {"b.log", log.substr(p[0].size())}},
         log},
        // read all the same, with a warning that the second is older
        {"the same file twice",
         {{"all.log", log}, {"all.log", log}},
         log + log,
         "zedostats: ../logs/all.log: its first frag line is older than the last frag line of ../logs/all.log\n"},
    };
    for (const Case& c : cases) {
        TempDir root;
        fs::create_directories("logs");
        std::vector<std::string> names;
        for (const File& f : c.files) {
            writeFile("logs/" + f.name, f.bytes);
            setOldTime("logs/" + f.name);
            names.push_back("../logs/" + f.name);
        }
        writeFile("whole.log", c.concatenation);
        setOldTime("whole.log");
        makeSite("one");
        makeSite("several");
        const RunResult one = runIn("one", {"../whole.log"});
        const RunResult several = runIn("several", names);
        ASSERT_EQ(one.status, 0) << c.name << "\n" << one.out;
        ASSERT_EQ(several.status, 0) << c.name << "\n" << several.out << several.err;
        EXPECT_EQ(several.err, c.err) << c.name;
        std::string logLines;
        // maskedSite drops these lines because they differ between the two runs, so they are
        // checked here: one for each name, together and in the given order.
        for (const std::string& n : names) logLines += "Log File: <" + n + ">\n";
        EXPECT_NE(several.out.find(logLines), std::string::npos) << c.name;
        const auto expected = maskedSite("one", one);
        const auto actual = maskedSite("several", several);
        EXPECT_GT(expected.size(), 10u);
        // With equal sizes, finding each expected name below also proves that the second site has
        // no extra page.
        ASSERT_EQ(expected.size(), actual.size()) << c.name;
        for (const auto& [name, bytes] : expected) {
            const auto it = actual.find(name);
            ASSERT_NE(it, actual.end()) << c.name << ": " << name;
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pages.
            EXPECT_TRUE(it->second == bytes) << c.name << ": " << name << " differs";
        }
    }
}

TEST(LogSourceRun, BadInputLeavesTheSiteOfAnEarlierRunAsItWas) {
    const std::vector<std::string> p = cutAtLines(exampleLog(), {0.5});
    // a malformed line just before the damage: its message comes first
    const std::string first = p[0] + "ScriptLog: F/not/a/frag/line\n";
    // Changes a single bit in a copy, so the size stays the same and the damage is in the content
    // alone.
    auto flip = [](std::string s, size_t at) {
        s[at] = static_cast<char>(s[at] ^ 0x10);
        return s;
    };
    const std::string zst = zstded(p[1]);
    const std::string gz = gzipped(p[1]);
    const std::string marker = "Slash-Err: ScriptLog: F/not/a/frag/line\n\n";
    const std::string readError = "Error during log read...\n";
    struct Case {
        const char* name;
        std::string secondName;
        std::string secondBytes;  // none: the file is missing
        std::string console;      // the console ends with it
        std::string err;          // standard error starts with it
    };
    // The text expected for the zstd file stops after the colon, which leaves the detail that
    // follows open.
    const std::vector<Case> cases = {
        {"a missing file among several", "missing.log", "",
         "Can't >>open<< your log file...\n  <../logs/missing.log>\n",
         "zedostats: ../logs/missing.log: cannot open: No such file or directory\n"},
        {"a truncated gzip file", "cut.log.gz", gz.substr(0, gz.size() / 2), readError,
         "zedostats: ../logs/cut.log.gz: damaged gzip data: unexpected end of file\n"},
        {"a damaged zstd file", "bad.log.zst", flip(zst, zst.size() * 9 / 10), readError,
         "zedostats: ../logs/bad.log.zst: damaged zstd data: "},
    };
    for (const Case& c : cases) {
        TempDir root;
        writeFile("logs/first.log", first);
        writeFile("logs/last.log", p[1]);
        if (!c.secondBytes.empty()) writeFile("logs/" + c.secondName, c.secondBytes);
        makeSite("site");
        const RunResult good = runIn("site", {"../logs/first.log", "../logs/last.log"});
        // The malformed line in first.log is reported but must not make the run fail.
        ASSERT_EQ(good.status, 0) << good.out;
        const auto before = filesIn("site");
        // The bad file stands between two good ones, so the run has already accepted input before
        // it and has more to come.
        const RunResult bad = runIn("site", {"../logs/first.log", "../logs/" + c.secondName, "../logs/last.log"});
        EXPECT_EQ(bad.status, 1) << c.name;
        // Without this, a shorter output would make the start position below wrap around and
        // substr throw.
        ASSERT_GE(bad.out.size(), c.console.size());
        EXPECT_EQ(bad.out.substr(bad.out.size() - c.console.size()), c.console) << c.name << "\n" << bad.out;
        if (c.console == readError) {
            // the lines before the damage were read
            EXPECT_NE(bad.out.find(marker), std::string::npos) << c.name;
        } else {
            // A missing file has to be noticed before parsing of even the first log begins.
            EXPECT_EQ(bad.out.find("Parse1"), std::string::npos) << c.name << ": read before every file was checked";
        }
        EXPECT_EQ(bad.err.substr(0, c.err.size()), c.err) << c.name;
        EXPECT_EQ(zedo::test::occurrences(bad.err, "\n"), 1u) << c.name << "\n" << bad.err;
        // Compares names as well as bytes, so a file left behind by the failed run counts as a
        // change too.
        EXPECT_TRUE(filesIn("site") == before) << c.name << ": the site changed";
    }
}

TEST(LogSourceRun, AFifoAmongTheLogsIsReadOnce) {
    const std::vector<std::string> p = cutAtLines(exampleLog(), {0.5});
    TempDir root;
    writeFile("first.log", p[0]);
    writeFile("whole.log", exampleLog());
    setOldTime("first.log");
    setOldTime("whole.log");
    ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
    setOldTime("pipe.log");
    makeSite("one");
    makeSite("several");
    const RunResult one = runIn("one", {"../whole.log"});
    // Declared outside the block so that it outlives the writer, which is destroyed before the
    // checks.
    RunResult several;
    {
        // The name has no compression suffix, so the gzip data must be recognised by its bytes,
        // and a FIFO cannot be rewound to read those again.
        zedo::test::FifoWriter writer("pipe.log", gzipped(p[1]));
        several = runIn("several", {"../first.log", "../pipe.log"});
    }
    ASSERT_EQ(several.status, 0) << several.out << several.err;
    EXPECT_TRUE(maskedSite("one", one) == maskedSite("several", several));
}

// A FIFO whose writer is late: the run says once that it waits (after a
// wait shortened here), then makes the site from what the writer sends.
TEST(LogSourceRun, AFifoWithoutAWriterIsWaitedForAndTold) {
    TempDir root;
    writeFile("whole.log", exampleLog());
    setOldTime("whole.log");
    ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
    setOldTime("pipe.log");
    makeSite("one");
    makeSite("late");
    const RunResult one = runIn("one", {"../whole.log"});
    std::thread late([] {
        // Ten times the 50 ms set for the run below, so the message is due well before the writer
        // appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        zedo::test::FifoWriter writer("pipe.log", exampleLog());
    });
    const zedo::test::ChildRun run = zedo::test::runZedostats({"../pipe.log"}, "late", {"ZEDO_WRITER_WAIT_MS=50"});
    // Join before the first ASSERT: that returns from the test on failure, and destroying a thread
    // not yet joined ends the whole program.
    late.join();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // An exact match, so a repeated message or any other warning fails as well.
    EXPECT_EQ(run.err, "zedostats: ../pipe.log: waiting for a writer\n");
    EXPECT_TRUE(maskedSite("one", one) == maskedSite("late", {run.status, run.out, run.err}));
}

}  // namespace
