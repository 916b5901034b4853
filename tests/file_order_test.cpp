// Several log files read as one: a file whose first frag line is older than
// the last frag line of the file before it gets a warning naming both (and is
// read all the same), wherever the files start in the chunks of the read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "log_reader_util.h"

namespace {

using zedo::LogReadOptions;
using zedo::test::fragText;
using zedo::test::LogRun;
using zedo::test::readLogFiles;

std::string frags(const std::vector<std::string>& stamps) {
    std::string log;
    for (const std::string& s : stamps) log += fragText("19981005" + s, "DM-A", "A", "B");
    return log;
}

const std::string kNoise = "Log: server started\n";

TEST(FileOrder, AFileThatGoesBackInTimeIsWarnedAbout) {
    using Files = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Files files;
        std::string err;
    };
    const std::string padding(600, 'p');  // puts the next file in another chunk
    const std::vector<Case> cases = {
        {"in order", {{"a.log", frags({"120000", "120500"})}, {"b.log", frags({"120500", "130000"})}}, ""},
        {"back in time",
         {{"a.log", frags({"120000", "120500"})}, {"b.log", frags({"120459", "130000"})}},
         "zedostats: b.log: its first frag line is older than the last frag line of a.log\n"},
        {"back in time after a file without frag lines",
         {{"a.log", frags({"120000", "120500"})}, {"b.log", kNoise}, {"c.log", frags({"110000"})}},
         "zedostats: c.log: its first frag line is older than the last frag line of a.log\n"},
        {"a day earlier, later in the day",
         {{"a.log", frags({"120000"})}, {"b.log", fragText("19981004235959", "DM-A", "A", "B")}},
         "zedostats: b.log: its first frag line is older than the last frag line of a.log\n"},
        {"twice, far apart in the chunks",
         {{"a.log", kNoise + padding + "\n" + frags({"120000", "130000"}) + padding},
          {"b.log", frags({"125959"}) + padding + "\n" + frags({"140000"})},
          {"c.log", frags({"140000"})},
          {"d.log", frags({"090000"})}},
         "zedostats: b.log: its first frag line is older than the last frag line of a.log\n"
         "zedostats: d.log: its first frag line is older than the last frag line of c.log\n"},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 3}) {
            LogReadOptions o;
            o.threads = threads;
            o.chunkBytes = threads == 1 ? 1 << 20 : 512;
            const LogRun run = readLogFiles(c.files, o);
            EXPECT_EQ(run.status, -1) << c.name;
            EXPECT_EQ(run.err, c.err) << c.name << ", " << threads << " threads";
            EXPECT_GT(run.g.fragLineCount, 0) << c.name;
        }
    }
}

}  // namespace
