// Shared by the log reader tests: a log read from files written for the test,
// with its console, its standard error and its records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"
#include "reader/log_reader.h"
#include "test_util.h"

namespace zedo::test {

struct LogRun {
    glblInfo g;
    std::string out;
    std::string err;
    int status = -1;  // the Fatal status, -1 when the read completed
};

// A frag line (with its line end) between two players.
inline std::string fragText(const std::string& stamp, const std::string& map, const std::string& victim,
                            const std::string& killer, const std::string& weapon = "UnrealI.Minigun") {
    return "ScriptLog: F/" + stamp + "/" + map + "/" + victim + "/" + killer + "/Shot/" + weapon + "/" + weapon +
           "/0/1/2/3/None/None/\n";
}

// Reads the files (name, bytes; a name with an empty text and a trailing '/'
// becomes a folder) in a fresh folder with `options`; `rules` become the
// run's name rules.
inline LogRun readLogFiles(const std::vector<std::pair<std::string, std::string>>& files,
                           const LogReadOptions& options = {}, const NameRules& rules = {}) {
    TempDir dir;
    pathSet paths;
    for (const auto& [name, bytes] : files) {
        if (!name.empty() && name.back() == '/') {
            std::filesystem::create_directory(name);
        } else {
            writeFile(name, bytes);
        }
        paths.logFiles.push_back(name);
    }
    paths.logFile = paths.logFiles.front();
    LogRun r;
    LogReadOptions reading = options;
    reading.nameRules = &rules;
    testing::internal::CaptureStderr();
    r.out = captureStdout([&] {
        try {
            readLOGparse(paths, r.g, reading);
        } catch (const Fatal& f) {
            r.status = f.status;
        }
    });
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

inline LogRun readLog(const std::string& log, const LogReadOptions& options = {}, const NameRules& rules = {}) {
    return readLogFiles({{"game.log", log}}, options, rules);
}

// The same console, counts, names and records.
inline void expectSameRead(const LogRun& a, const LogRun& b, const std::string& what) {
    ASSERT_EQ(a.status, b.status) << what;
    ASSERT_EQ(a.out, b.out) << what;
    EXPECT_EQ(a.g.totalLines, b.g.totalLines) << what;
    ASSERT_EQ(a.g.fragLineCount, b.g.fragLineCount) << what;
    EXPECT_EQ(a.g.plNames, b.g.plNames) << what;
    EXPECT_EQ(a.g.mapNames, b.g.mapNames) << what;
    ASSERT_EQ(a.g.fragLines.size(), b.g.fragLines.size()) << what;
    for (size_t i = 0; i < a.g.fragLines.size(); ++i) {
        ASSERT_EQ(std::memcmp(&a.g.fragLines[i], &b.g.fragLines[i], sizeof(fragLine)), 0) << what << ": record " << i;
    }
}

}  // namespace zedo::test
