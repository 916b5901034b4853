// The file transaction through a file system of the test's own: the order
// of the renames by kind of file, a rename that fails halfway, and files
// that cannot be forced to disk.
#include "publish/transaction.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "model/records.h"
#include "publish/file_system.h"
#include "publish/journal.h"
#include "publish/recovery.h"
#include "publish/staged_file.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureStdout;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
namespace fs = std::filesystem;

namespace {

// The disk, recording the renames of the files (the journal's apart), with
// the N-th of them failing and the forcing to disk failing when asked.
class RecordingDisk final : public FileSystem {
public:
    int rename(int folder, const std::string& from, const std::string& to) override {
        if (to == kJournalName) return disk_.rename(folder, from, to);
        if (static_cast<int>(renamed.size()) + 1 == failAt) return EIO;
        renamed.push_back(to);
        return disk_.rename(folder, from, to);
    }
    int syncFileSystem(int folder) override { return syncError != 0 ? syncError : disk_.syncFileSystem(folder); }
    void syncFolder(int folder) override { disk_.syncFolder(folder); }
    int remove(int folder, const std::string& name) override { return disk_.remove(folder, name); }

    std::vector<std::string> renamed;  // the names put in place, in order
    int failAt = 0;                    // the rename that fails (from 1; 0: none)
    int syncError = 0;                 // what forcing to disk meets

private:
    Disk disk_;
};

struct File {
    std::string name;
    FileKind kind;
};

// Stages `files` (each holding "new NAME\n") in `tx`.
void stageAll(FileTransaction& tx, const std::vector<File>& files) {
    for (const File& f : files) {
        StagedFile file(tx);
        ASSERT_EQ(file.check(f.name), 0) << f.name;
        ASSERT_EQ(file.open(), 0) << f.name;
        std::fprintf(file.stream(), "new %s\n", f.name.c_str());
        ASSERT_EQ(file.finish(), 0) << f.name;
        file.stage(f.name, "Can't >>open<< write your HTML file...\n  <%s>\n", f.kind);
    }
}

std::vector<std::string> temporaries() {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator("."))
        if (e.path().filename().string().starts_with(".zedo-")) left.push_back(e.path().string());
    return left;
}

const std::vector<File> kSite = {
    {"ZedoStats.html", FileKind::kMainPage},      {"players/P1.html", FileKind::kPlayerPage},
    {"stats.json", FileKind::kDataFile},          {"ZedoStatsRanking.html", FileKind::kPage},
    {"headers/style.css", FileKind::kDesignCopy}, {"players/P2.html", FileKind::kPlayerPage},
};

class Transaction : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("players");
        fs::create_directories("headers");
        for (const File& f : kSite) writeFile(f.name, "old\n");
    }
    TempDir dir;
    RecordingDisk disk;
};

TEST_F(Transaction, PlayerPagesGoFirstTheMainPageLastAndTheRestInTheOrderOfStaging) {
    {
        FileTransaction tx(disk);
        stageAll(tx, kSite);
        tx.commit();
    }
    EXPECT_EQ(disk.renamed, (std::vector<std::string>{"P1.html", "P2.html", "stats.json", "ZedoStatsRanking.html",
                                                      "style.css", "ZedoStats.html"}));
    for (const File& f : kSite) EXPECT_EQ(readFile(f.name), "new " + f.name + "\n");
    EXPECT_FALSE(fs::exists(kJournalName));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Transaction, ARenameThatFailsLeavesTheRestToTheJournal) {
    disk.failAt = 4;  // the ranking page
    std::string console, errors;
    int status = 0;
    testing::internal::CaptureStderr();
    console = captureStdout([&] {
        FileTransaction tx(disk);
        stageAll(tx, kSite);
        try {
            tx.commit();
        } catch (const Fatal& f) {
            status = f.status;
        }
    });
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console, "Can't >>open<< write your HTML file...\n  <ZedoStatsRanking.html>\n");
    EXPECT_EQ(errors,
              "zedostats: ZedoStatsRanking.html: cannot write: Input/output error\n"
              "zedostats: .zedostats.journal: new pages not in place yet: 3; the next run, or zedostats --recover, "
              "puts them in place\n");
    EXPECT_EQ(readFile("stats.json"), "new stats.json\n");
    EXPECT_EQ(readFile("ZedoStatsRanking.html"), "old\n");
    EXPECT_EQ(readFile("ZedoStats.html"), "old\n");
    EXPECT_EQ(temporaries().size(), 3u);  // kept for the journal

    // The next run finishes the journal: the three left are put in place.
    disk.failAt = 0;
    testing::internal::CaptureStderr();
    {
        FileTransaction next(disk, "", true);
        EXPECT_EQ(recoverPages(next, {"ZedoStats.html", "players/P1.html", "headers/style.css"}, true).placed, 3);
    }
    testing::internal::GetCapturedStderr();
    for (const File& f : kSite) EXPECT_EQ(readFile(f.name), "new " + f.name + "\n");
    EXPECT_FALSE(fs::exists(kJournalName));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Transaction, FilesThatCannotBeForcedToDiskChangeNothing) {
    disk.syncError = ENOSPC;
    int status = 0;
    testing::internal::CaptureStderr();
    const std::string console = captureStdout([&] {
        FileTransaction tx(disk);
        stageAll(tx, kSite);
        try {
            tx.commit();
        } catch (const Fatal& f) {
            status = f.status;
        }
    });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(console.starts_with("Can't >>open<< write your HTML file...\n")) << console;
    EXPECT_NE(errors.find(": cannot write: No space left on device\n"), std::string::npos) << errors;
    EXPECT_TRUE(disk.renamed.empty());
    for (const File& f : kSite) EXPECT_EQ(readFile(f.name), "old\n");
    EXPECT_FALSE(fs::exists(kJournalName));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(Transaction, WhatIsNotCommittedIsRemovedWithTheTransaction) {
    {
        FileTransaction tx(disk);
        stageAll(tx, kSite);
        EXPECT_EQ(temporaries().size(), kSite.size());
    }
    EXPECT_TRUE(temporaries().empty());
    for (const File& f : kSite) EXPECT_EQ(readFile(f.name), "old\n");
}

}  // namespace
