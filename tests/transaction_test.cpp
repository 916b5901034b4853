// The file transaction through a file system of the test's own: the order
// of the renames by kind of file, a rename that fails halfway, files that
// cannot be forced to disk; the files of the last run's list that a run
// does not write again, the files whose bytes did not change and the gzip
// copies, and a commit killed at each of its steps.
#include "publish/transaction.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/records.h"
#include "publish/file_system.h"
#include "publish/file_target.h"
#include "publish/journal.h"
#include "publish/own_files.h"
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

// ---- the site's own files, unchanged files and gzip copies ----

// The bytes of a gzip member.
std::string gunzipped(const std::string& data) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "(no zlib)";
    std::string out(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int end = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return end == Z_STREAM_END ? out : "(not gzip)";
}

// A run's files as the page writers stage them: name -> bytes.
using Run = std::vector<std::pair<std::string, std::string>>;

// Stages and commits `run` in a transaction of the site "./" (its main page
// first among the folders, as a run names them) on `disk`.
void commitRun(FileSystem& disk, const Run& run, bool precompress) {
    FileTransaction tx(disk, "", true);
    tx.openSiteFolders({"./ZedoStats.html", "./players/P.html"});
    tx.precompress(precompress);
    for (const auto& [name, bytes] : run) {
        StagedFile file(tx);
        ASSERT_EQ(file.check(name), 0) << name;
        ASSERT_EQ(file.open(), 0) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
        ASSERT_EQ(file.finish(), 0) << name;
        file.stage(name, "", name.ends_with("ZedoStats.html") ? FileKind::kMainPage : FileKind::kPage);
    }
    tx.commit();
}

// What stands at a name: a file's bytes, "-> TARGET" for a link, "" for nothing.
std::string at(const std::string& name) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(name, ec);
    if (fs::is_symlink(st)) return "-> " + fs::read_symlink(name).string();
    return fs::is_regular_file(st) ? readFile(name) : "";
}

// Every file of the site's folders but the lock and the temporary files:
// name -> what stands there.
std::map<std::string, std::string> siteFiles() {
    std::map<std::string, std::string> site;
    for (const char* folder : {".", "players"})
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().lexically_normal().string();
            if (!e.path().filename().string().starts_with(".zedo-")) site[name] = at(name);
        }
    return site;
}

struct Stamp {
    ino_t inode = 0;
    timespec mtime{};
};

Stamp stampOf(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return {};
    return {st.st_ino, st.st_mtim};
}

bool sameStamp(const Stamp& a, const Stamp& b) {
    return a.inode == b.inode && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

// The first run wrote these; the second writes fewer, some unchanged.
const Run kFirst = {{"./ZedoStats.html", "main 1\n"},     {"./players/P1.html", "P1 before\n"},
                    {"./players/P2.html", "P2 stays\n"},  {"./players/P3.html", "P3 gone\n"},
                    {"./players/P4.html", "P4 linked\n"}, {"./stats.json", "{}\n"}};
const Run kSecond = {{"./ZedoStats.html", "main 2\n"},
                     {"./players/P1.html", "P1 after!\n"},  // the same size, other bytes
                     {"./players/P2.html", "P2 stays\n"},
                     {"./stats.json", "{}\n"}};

class OwnFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("players");
        commitRun(disk, kFirst, true);
        // what others put in the site: their own file, and a link where a page of the program was
        writeFile("players/mine.html", "the admin's\n");
        writeFile("elsewhere.txt", "not the site's\n");
        fs::remove("players/P4.html");
        fs::create_symlink("../elsewhere.txt", "players/P4.html");
        // the files of the first run, made older
        for (const auto& e : fs::directory_iterator("players")) {
            const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
            ::utimensat(AT_FDCWD, e.path().c_str(), old, AT_SYMLINK_NOFOLLOW);
        }
        for (const char* name : {"players/P1.html", "players/P2.html", "players/P2.html.gz", "stats.json"})
            before[name] = stampOf(name);
    }
    TempDir dir;
    RecordingDisk disk;
    std::map<std::string, Stamp> before;
};

TEST_F(OwnFiles, TheSecondRunRemovesOnlyTheStaleFilesOfTheProgramAndLeavesUnchangedOnesAsTheyWere) {
    commitRun(disk, kSecond, true);
    struct Case {
        std::string name;
        std::string stands;  // what stands there after the second run ("" nothing)
        bool untouched;      // its inode and time as before
    };
    const std::vector<Case> cases = {
        {"players/P3.html", "", false},                     // a stale page removed
        {"players/P3.html.gz", "", false},                  // with its copy
        {"players/mine.html", "the admin's\n", false},      // a file the program did not write kept
        {"players/P4.html", "-> ../elsewhere.txt", false},  // a link kept
        {"elsewhere.txt", "not the site's\n", false},       // and what it points to
        {"players/P4.html.gz", "", false},                  // the stale page's copy removed
        {"players/P2.html", "P2 stays\n", true},            // unchanged: its time and inode kept
        {"stats.json", "{}\n", true},
        {"players/P1.html", "P1 after!\n", false},  // changed, though of the same size: replaced
        {"ZedoStats.html", "main 2\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.name), c.stands);
        if (c.untouched) {
            EXPECT_TRUE(sameStamp(stampOf(c.name), before[c.name]));
        }
    }
    // the copies beside the pages: the unchanged page's as it was, the changed one's new
    EXPECT_TRUE(sameStamp(stampOf("players/P2.html.gz"), before["players/P2.html.gz"]));
    EXPECT_EQ(gunzipped(readFile("players/P2.html.gz")), "P2 stays\n");
    EXPECT_EQ(gunzipped(readFile("players/P1.html.gz")), "P1 after!\n");
    EXPECT_EQ(gunzipped(readFile("ZedoStats.html.gz")), "main 2\n");
    // no rename but those of the changed files, their copies and the list
    std::vector<std::string> renamed = disk.renamed;
    renamed.erase(renamed.begin(), renamed.begin() + 13);  // the first run's: 6 files, 6 copies, the list
    EXPECT_EQ(renamed, (std::vector<std::string>{"P1.html.gz", "P1.html", "ZedoStats.html.gz", "ZedoStats.html",
                                                 kOwnFilesName}));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_FALSE(fs::exists(kJournalName));

    // without precompress the copies go with the next run, the pages stay
    commitRun(disk, kSecond, false);
    for (const char* copy : {"players/P1.html.gz", "players/P2.html.gz", "ZedoStats.html.gz", "stats.json.gz"})
        EXPECT_FALSE(fs::exists(copy)) << copy;
    EXPECT_TRUE(sameStamp(stampOf("players/P2.html"), before["players/P2.html"]));
    // and a run with nothing new changes nothing at all: no journal, no rename
    const size_t renames = disk.renamed.size();
    commitRun(disk, kSecond, false);
    EXPECT_EQ(disk.renamed.size(), renames);
}

// A step that knows its files hold their bytes keeps them as they are, on
// its threads' parts: the regular files in place (with their copies) stay
// the site's, a link or nothing in place is not kept, and the commit removes
// only what was neither written nor kept.
TEST_F(OwnFiles, FilesKeptInPlaceByThePartsOfAStepStayTheSites) {
    FileTransaction tx(disk, "", true);
    tx.openSiteFolders({"./ZedoStats.html", "./players/P.html"});
    tx.precompress(true);
    InPlaceFiles inPlace(tx, 2);
    EXPECT_TRUE(inPlace.look(0, "./players/P1.html"));
    EXPECT_TRUE(inPlace.look(1, "./players/P2.html"));
    EXPECT_FALSE(inPlace.look(1, "./players/P4.html"));    // a link
    EXPECT_FALSE(inPlace.look(0, "./players/none.html"));  // nothing there
    EXPECT_FALSE(inPlace.look(0, "./players/"));           // no file's name
    EXPECT_FALSE(inPlace.look(1, "./missing/P1.html"));    // no folder
    EXPECT_TRUE(keepInPlace(tx, "./stats.json"));          // the one at a time
    inPlace.keep();
    StagedFile main(tx);
    ASSERT_EQ(main.check("./ZedoStats.html"), 0);
    ASSERT_EQ(main.open(), 0);
    std::fputs("main 2\n", main.stream());
    ASSERT_EQ(main.finish(), 0);
    main.stage("./ZedoStats.html", "", FileKind::kMainPage);
    const std::vector<std::string> kept = {"players/P1.html",    "players/P1.html.gz", "players/P2.html",
                                           "players/P2.html.gz", "stats.json",         "stats.json.gz"};
    std::vector<Stamp> stamps;
    for (const std::string& name : kept) stamps.push_back(stampOf(name));
    tx.commit();
    for (size_t i = 0; i < kept.size(); ++i) {  // left as they were
        EXPECT_TRUE(fs::is_regular_file(kept[i]) && sameStamp(stampOf(kept[i]), stamps[i])) << kept[i];
    }
    EXPECT_EQ(at("players/P3.html"), "");  // neither written nor kept: removed
    EXPECT_EQ(at("players/P4.html"), "-> ../elsewhere.txt");
    EXPECT_EQ(
        readFile(kOwnFilesName),
        ownFilesText("ZedoStats.html", {"ZedoStats.html", "ZedoStats.html.gz", "players/P1.html", "players/P1.html.gz",
                                        "players/P2.html", "players/P2.html.gz", "stats.json", "stats.json.gz"}));
}

TEST_F(OwnFiles, ANameOfTheListThatLeavesTheSiteIsNeverRemoved) {
    writeFile("../outside.html", "not the site's\n");
    writeFile("players/old.html", "listed by hand\n");
    std::string list = readFile(kOwnFilesName);
    list.insert(list.find("end\n"), "../outside.html\nplayers/../../outside.html\n.zedostats.lock\nplayers/old.html\n");
    writeFile(kOwnFilesName, list);
    writeFile(".zedostats.lock", "");
    commitRun(disk, kSecond, true);
    EXPECT_EQ(readFile("../outside.html"), "not the site's\n");
    EXPECT_TRUE(fs::exists(".zedostats.lock"));
    EXPECT_FALSE(fs::exists("players/old.html"));  // a name of the site's: the program's own
    fs::remove("../outside.html");
}

// A list that is no list, or the list of another site sharing the folder:
// no file is removed, and the run writes its own list.
TEST_F(OwnFiles, AListThatIsNotTheSitesRemovesNothingAndIsWrittenAnew) {
    const std::string list = readFile(kOwnFilesName);
    const std::string head = "zedostats: ./.zedostats.files: ";
    const struct {
        std::string text;
        std::string warning;
    } cases[] = {
        {list.substr(0, list.size() - 4),  // cut before its end line
         head + "not a list of this program's files; no file of an earlier run is removed\n"},
        {"zedostats files 1\nof Other.html\nplayers/P3.html\nend\n",
         head + "the list of the files of another site in this folder (of Other.html); no file of an earlier run is "
                "removed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        writeFile(kOwnFilesName, c.text);
        testing::internal::CaptureStderr();
        commitRun(disk, kSecond, false);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ(readFile("players/P3.html"), "P3 gone\n");
        EXPECT_EQ(readFile(kOwnFilesName), ownFilesText("ZedoStats.html", {"ZedoStats.html", "players/P1.html",
                                                                           "players/P2.html", "stats.json"}));
    }
}

// A commit killed at each of its steps (the journal, each rename, each
// removal, the journal's removal), then finished as --recover does: the
// site is the first run's, whole, or the second's, whole.
TEST_F(OwnFiles, ACommitKilledAtAnyStepEndsWithTheOldSiteOrTheNewOne) {
    const std::map<std::string, std::string> old = siteFiles();
    std::map<std::string, std::string> fresh;
    {
        // the second run's site, made in a copy of the first's
        const fs::path here = fs::current_path();
        TempDir other;
        fs::copy(here, other.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        commitRun(disk, kSecond, true);
        fresh = siteFiles();
    }
    ASSERT_NE(old, fresh);
    // Renames and removals through a disk that ends the process at step `killAt`.
    class DyingDisk final : public FileSystem {
    public:
        explicit DyingDisk(int killAt) : killAt_(killAt) {}
        int rename(int folder, const std::string& from, const std::string& to) override {
            step();
            return disk_.rename(folder, from, to);
        }
        int syncFileSystem(int folder) override { return disk_.syncFileSystem(folder); }
        void syncFolder(int folder) override { disk_.syncFolder(folder); }
        int remove(int folder, const std::string& name) override {
            step();
            return disk_.remove(folder, name);
        }

    private:
        void step() {
            if (++steps_ == killAt_) ::_exit(9);
        }
        int killAt_;
        int steps_ = 0;
        Disk disk_;
    };
    const fs::path site = fs::current_path();
    bool finished = false;
    for (int killAt = 1; !finished && killAt < 40; ++killAt) {
        SCOPED_TRACE(killAt);
        TempDir copy;  // the first run's site, each time anew
        fs::copy(site, copy.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const pid_t child = ::fork();
        if (child == 0) {
            DyingDisk dying(killAt);
            commitRun(dying, kSecond, true);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        testing::internal::CaptureStderr();
        {
            FileTransaction next(disk, "", true);
            recoverPages(next, {"./ZedoStats.html", "./players/P.html"}, true);
            for (const char* page : {"./ZedoStats.html", "./players/P.html"}) {
                int fd = -1;
                std::string key, why;
                ASSERT_EQ(next.openFolder(page, fd, key, why), 0);
                next.removeStaleTemporaries(fd);
            }
        }
        testing::internal::GetCapturedStderr();
        const std::map<std::string, std::string> now = siteFiles();
        EXPECT_TRUE(now == (killAt == 1 ? old : fresh)) << "a site of neither run";
        EXPECT_TRUE(temporaries().empty());
        EXPECT_FALSE(fs::exists(kJournalName));
    }
    EXPECT_TRUE(finished) << "the commit has more steps than the test kills it at";
}

}  // namespace
