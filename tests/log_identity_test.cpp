#include "archive/log_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "compress_util.h"
#include "input/log_source.h"
#include "test_util.h"

namespace zedo {
namespace {

// A log of `n` numbered lines from line `from` on ("tag-from" ... ), each
// about 40 bytes, so a few hundred of them pass the head block.
std::string lines(const char* tag, int from, int n) {
    std::string s;
    for (int i = from; i < from + n; ++i)
        s += std::string(tag) + " line " + std::to_string(i) + " ScriptLog: F/x/y/z\n";
    return s;
}

struct Taken {
    ContentVerdict::Kind kind;
    std::string added;
};

// Takes `file` into `table` and says what it added.
Taken take(SourceTable& table, const std::string& file) {
    const ContentVerdict v = takeContent(table, file);
    return {v.kind, file.substr(v.newFrom, v.takeUpTo - v.newFrom)};
}

TEST(LogIdentity, AnEveningOfOneLogAndItsRotation) {
    SourceTable table;
    const std::string day1 = lines("A", 0, 10);
    EXPECT_EQ(take(table, day1).added, day1);  // new content: all of it
    // The log grew, with a line still being written at its end.
    const std::string day2 = day1 + lines("A", 10, 5) + "A line 15 Scr";
    Taken t = take(table, day2);
    EXPECT_EQ(t.kind, ContentVerdict::kContinues);
    EXPECT_EQ(t.added, lines("A", 10, 5));
    // Rotated (create): the old log under another name, with what was
    // written up to the rotation; a fresh log started anew.
    const std::string rotated = day1 + lines("A", 10, 9);
    const std::string fresh = lines("B", 0, 3);
    EXPECT_EQ(take(table, rotated).added, lines("A", 15, 4));
    EXPECT_EQ(take(table, fresh).kind, ContentVerdict::kNew);
    // The next evening: the rotated copy again under the next name, and the
    // fresh log grown; only the growth is new.
    EXPECT_FALSE(takeContent(table, rotated).addsBytes());
    EXPECT_EQ(take(table, fresh + lines("B", 3, 2)).added, lines("B", 3, 2));
    EXPECT_EQ(table.sources().size(), 2u);
}

TEST(LogIdentity, TheSameContentTwiceAddsNothing) {
    for (const std::string& log : {lines("A", 0, 3), lines("A", 0, 400)}) {
        SourceTable table;
        EXPECT_TRUE(takeContent(table, log).addsBytes());
        const ContentVerdict again = takeContent(table, log);
        EXPECT_EQ(again.kind, ContentVerdict::kContinues);
        EXPECT_FALSE(again.addsBytes());
        EXPECT_EQ(table.sources().size(), 1u);
    }
}

TEST(LogIdentity, ALogStartedAnewIsNewContent) {
    SourceTable table;
    takeContent(table, lines("A", 0, 400));
    // copytruncate: the same file emptied and written anew; a restart writes
    // a log that differs from its first line.
    const std::string anew = lines("R", 0, 2);
    Taken t = take(table, anew);
    EXPECT_EQ(t.kind, ContentVerdict::kNew);
    EXPECT_EQ(t.added, anew);
    // A log cut shorter and then written on (its head kept) forks at the
    // last mark it shares: past it all is new, nothing before it.
    const std::string head = lines("A", 0, 200);
    const std::string forked = head + lines("X", 0, 400);
    t = take(table, forked);
    EXPECT_EQ(t.kind, ContentVerdict::kForks);
    EXPECT_EQ(t.added, forked.substr(forked.size() - t.added.size()));
    EXPECT_GT(t.added.size(), forked.size() - head.size());
    EXPECT_LT(t.added.size(), forked.size() - 4000);
    EXPECT_EQ(table.sources().size(), 3u);
}

TEST(LogIdentity, AnOlderCopyAddsNothing) {
    SourceTable table;
    const std::string log = lines("A", 0, 400);
    takeContent(table, lines("A", 0, 2));
    takeContent(table, log);
    // Copies cut before the point the archive read: within the head block,
    // past it, and at an earlier run's end.
    for (const int n : {1, 2, 200, 399}) {
        const ContentVerdict v = takeContent(table, lines("A", 0, n));
        EXPECT_EQ(v.kind, ContentVerdict::kOlderCopy) << n;
        EXPECT_FALSE(v.addsBytes()) << n;
    }
    EXPECT_EQ(table.sources().size(), 1u);
}

TEST(LogIdentity, ADeletedLogTakesNothingAway) {
    SourceTable table;
    takeContent(table, lines("A", 0, 5));
    takeContent(table, lines("B", 0, 5));
    // A is gone; B grew.
    EXPECT_EQ(take(table, lines("B", 0, 7)).added, lines("B", 5, 2));
    EXPECT_EQ(table.sources().size(), 2u);
    EXPECT_FALSE(takeContent(table, lines("A", 0, 5)).addsBytes());
}

TEST(LogIdentity, OnlyCompleteLinesAreTaken) {
    SourceTable table;
    EXPECT_FALSE(takeContent(table, "no line end yet").addsBytes());
    EXPECT_TRUE(table.sources().empty());
    EXPECT_EQ(take(table, "a\nb").added, "a\n");
    EXPECT_EQ(take(table, "a\nb\n").added, "b\n");
    EXPECT_EQ(take(table, "a\nb\n").added, "");
}

TEST(LogIdentity, TheVerdictDoesNotDependOnHowTheBytesArrive) {
    SourceTable table;
    const std::string log = lines("A", 0, 300);
    takeContent(table, log.substr(0, 4000));
    takeContent(table, log.substr(0, 9001));
    const ContentVerdict whole = [&] {
        ContentMatcher m(table.sources());
        m.feed(log);
        return m.verdict();
    }();
    for (const size_t step : {size_t{1}, size_t{7}, size_t{4096}}) {
        ContentMatcher m(table.sources());
        for (size_t at = 0; at < log.size(); at += step) m.feed(std::string_view(log).substr(at, step));
        const ContentVerdict v = m.verdict();
        EXPECT_EQ(v.kind, whole.kind) << step;
        EXPECT_EQ(v.newFrom, whole.newFrom) << step;
        EXPECT_EQ(v.takeUpTo, whole.takeUpTo) << step;
    }
    EXPECT_EQ(whole.kind, ContentVerdict::kContinues);
}

// A plain file read only where the marks are gets the verdict and the marks
// of the file read whole: grown, older copies, forks, new content, no line.
TEST(LogIdentity, APlainFileIsJudgedAsTheWholeStream) {
    test::TempDir dir;
    SourceTable table;
    const std::string log = lines("A", 0, 400);
    takeContent(table, log.substr(0, 1000 + log.substr(1000).find('\n') + 1));
    takeContent(table, log.substr(0, 9001 + log.substr(9001).find('\n') + 1));
    takeContent(table, lines("B", 0, 3));
    const std::string files[] = {log,
                                 log.substr(0, 5000),
                                 log.substr(0, 20),
                                 lines("A", 0, 150) + lines("X", 0, 300),
                                 lines("B", 0, 9) + "half",
                                 lines("C", 0, 200),
                                 "no line end",
                                 ""};
    for (const std::string& file : files) {
        ContentMatcher whole(table.sources());
        whole.feed(file);
        const ContentVerdict expected = whole.verdict();
        test::writeFile("f.log", file);
        const int fd = ::open("f.log", O_RDONLY);
        ContentVerdict v;
        std::vector<ContentMark> own;
        ASSERT_TRUE(matchPlainFile(fd, file.size(), table.sources(), v, own));
        ::close(fd);
        EXPECT_EQ(v.kind, expected.kind) << file.size();
        EXPECT_EQ(v.source, expected.source) << file.size();
        EXPECT_EQ(v.newFrom, expected.newFrom) << file.size();
        EXPECT_EQ(v.takeUpTo, expected.takeUpTo) << file.size();
        EXPECT_EQ(own, whole.ownMarks()) << file.size();
    }
}

// A compressed copy is known by its decoded bytes: read through the log
// source as a run reads it.
TEST(LogIdentity, ACompressedCopyIsTheSameLog) {
    test::TempDir dir;
    SourceTable table;
    const std::string log = lines("A", 0, 300);
    takeContent(table, log.substr(0, log.find("line 100 ")));
    test::writeFile("ucc.log.2.gz", test::gzipped(log));
    LogSource source({"ucc.log.2.gz"}, 1);
    ContentMatcher m(table.sources());
    std::string buffer(1000, '\0');
    while (const size_t n = source.read(buffer.data(), buffer.size())) m.feed(std::string_view(buffer.data(), n));
    const ContentVerdict v = table.take(m);
    EXPECT_EQ(v.kind, ContentVerdict::kContinues);
    EXPECT_EQ(log.substr(v.newFrom, v.takeUpTo - v.newFrom), lines("A", 100, 200));
}

}  // namespace
}  // namespace zedo
