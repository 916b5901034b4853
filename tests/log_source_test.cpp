// The log source: several files read as one stream, compressed files
// decompressed on the way, and the errors it reports.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "compress_util.h"
#include "input/decoders.h"
#include "input/log_source.h"
#include "model/records.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::LogReadError;
using zedo::LogSource;
using zedo::test::bzipped;
using zedo::test::gzipped;
using zedo::test::TempDir;
using zedo::test::writeFile;
using zedo::test::xzed;
using zedo::test::zstded;

// The whole stream, read `chunk` bytes at a time.
std::string readAll(LogSource& source, size_t chunk) {
    std::string out;
    std::vector<char> buffer(chunk);
    // A return of 0 means the end of the stream. A read may give fewer bytes than asked for, so
    // just the n bytes received are added.
    for (size_t n; (n = source.read(buffer.data(), buffer.size())) > 0;) out.append(buffer.data(), n);
    return out;
}

// The threads of a run that decompresses on a thread of its own.
constexpr int kThreads = 2;

// Reads the files in the order given. A name may occur more than once.
std::string readFiles(const std::vector<std::string>& files, size_t chunk = 256 * 1024, int threads = kThreads) {
    LogSource source(files, threads);
    return readAll(source, chunk);
}

// Lines of a log, `bytes` long or a little more. With `noisy`, random letters
// that compress poorly, so that the compressed file spans several input blocks.
std::string sampleLog(size_t bytes, unsigned seed, bool noisy = false) {
    // The seed fixes the log: this generator's sequence is laid down by the standard. Taking
    // remainders keeps it so, where a library distribution could differ between platforms.
    std::mt19937 rng(seed);
    std::string out;
    // Stops after the line that reaches the size, so the log ends in a line end and can be a
    // little longer than asked.
    while (out.size() < bytes) {
        if (noisy) {
            // '!' plus 0 to 89 covers '!' to 'z', so there is no space, line end or NUL among the
            // 80 letters.
            for (int i = 0; i < 80; ++i) out += static_cast<char>('!' + rng() % 90);
        } else {
            out += "ScriptLog: F/19981005120000/DM-Deck16/P" + std::to_string(rng() % 50) + "/P" +
                   std::to_string(rng() % 50) + "/Shot/UnrealI.Minigun/UnrealI.Rifle/0/1/0/0/None/None/";
        }
        out += '\n';
    }
    return out;
}

// Three logs, made when first needed.
const std::string& logA() {
    // Kept for the whole program, so the tests share one copy. The logs have different seeds, so
    // swapped or repeated content would show.
    static const std::string log = sampleLog(300'000, 1);
    return log;
}
const std::string& logB() {
    static const std::string log = sampleLog(200'000, 2);
    return log;
}
const std::string& noisyLog() {
    // Poorly compressible on purpose: half of its compressed file still holds a good deal of
    // content, which the tests on truncated files rely on.
    static const std::string log = sampleLog(1'500'000, 3, true);
    return log;
}

TEST(LogSource, CompressedFilesAreReadAsTheirContent) {
    const std::string& kA = logA();
    const std::string& kB = logB();
    const std::string& kNoisy = noisyLog();
    struct Case {
        const char* name;
        std::string file;
        std::string content;
    };
    // The last two cases are plain text. "BZ" lacks the h that follows in bzip2, and 0x1f lacks
    // the second byte of the gzip signature, so neither may be taken for compressed data.
    const std::vector<Case> cases = {
        {"plain", kA, kA},
        {"gzip", gzipped(kA), kA},
        {"gzip, two members", gzipped(kA) + gzipped(kB), kA + kB},
        {"gzip, an empty member first", gzipped("") + gzipped(kA), kA},
        {"gzip, zero bytes after the last member", gzipped(kA) + std::string(1000, '\0'), kA},
        {"gzip over several input blocks", gzipped(kNoisy) + gzipped(kA), kNoisy + kA},
        {"zstd, two frames", zstded(kA) + zstded(kB), kA + kB},
        {"zstd over several input blocks", zstded(kNoisy), kNoisy},
        {"bzip2, two streams", bzipped(kA) + bzipped(kB), kA + kB},
        {"xz, two streams", xzed(kA) + xzed(kB), kA + kB},
        {"plain text that starts like a magic number", "BZ\n\x1f\n", "BZ\n\x1f\n"},
        {"a single byte of a magic number", "\x1f", "\x1f"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The name has no ending, so the format has to be found from the first bytes.
        writeFile("log", c.file);
        // Covers decompression with a thread of its own and without one; the result has to be the
        // same.
        for (const int threads : {kThreads, 1}) {
            // 4093 is an odd size that does not fit evenly into usual buffer sizes, so reads end
            // in the middle of decoded blocks.
            for (const size_t chunk : {size_t{256 * 1024}, size_t{4093}}) {
                const std::string got = readFiles({"log"}, chunk, threads);
                // Compared as a condition with the sizes in the message, so that a failure does
                // not print the whole log.
                EXPECT_TRUE(got == c.content) << c.name << ", reads of " << chunk << " bytes, " << threads
                                              << " threads: " << got.size() << " bytes for " << c.content.size();
            }
        }
    }
}

TEST(LogSource, DamagedDataIsAReadErrorAfterTheBytesBeforeIt) {
    const std::string& kA = logA();
    const std::string& kNoisy = noisyLog();
    auto cut = [](std::string s) { return s.substr(0, s.size() / 2); };
    auto flip = [](std::string s, size_t at) {
        // Changes one bit and keeps the length, so it is a checksum or the decoder that has to
        // notice.
        s[at] = static_cast<char>(s[at] ^ 0x10);
        return s;
    };
    // A gzip member ends in 8 bytes, a checksum and then the length. A change at size - 8 hits the
    // checksum alone, so all the content decodes before the error.
    const std::string gzA = gzipped(kA);
    // What comes out before the error: every byte before the damage; the
    // start of the content (a truncated bzip2 block gives nothing, a block is
    // decoded whole); a good part of its start; or anything (a changed byte is
    // found by a checksum at the end of its block or frame, after the
    // bytes decoded from it have come out).
    enum class Out { kAll, kStart, kMuchOfTheStart, kAny };
    struct Case {
        const char* name;
        std::string file;
        std::string content;  // what the file held before the damage
        std::string line;     // on standard error after "zedostats: log.x: "
        Out out;
    };
    // After a complete gzip member, zero bytes are padding, a lone 0x1f is a member cut short, and
    // anything else is garbage. The zstd line stops after the colon because the rest is the
    // library's wording.
    const std::vector<Case> cases = {
        {"truncated gzip", cut(gzipped(kNoisy)), kNoisy, "damaged gzip data: unexpected end of file",
         Out::kMuchOfTheStart},
        {"gzip, garbage after the last member", gzA + "junk", kA,
         "damaged gzip data: trailing garbage after the last member", Out::kAll},
        {"gzip, zero bytes and then garbage", gzA + std::string(3, '\0') + "x", kA,
         "damaged gzip data: trailing garbage after the last member", Out::kAll},
        {"gzip, a second member cut short", gzA + "\x1f", kA, "damaged gzip data: unexpected end of file", Out::kAll},
        {"gzip, a wrong checksum", flip(gzA, gzA.size() - 8), kA, "damaged gzip data: incorrect data check", Out::kAll},
        {"truncated zstd", cut(zstded(kNoisy)), kNoisy, "damaged zstd data: unexpected end of file",
         Out::kMuchOfTheStart},
        {"damaged zstd", flip(zstded(kA), 1000), kA, "damaged zstd data: ", Out::kAny},
        {"truncated bzip2", cut(bzipped(kNoisy)), kNoisy, "damaged bzip2 data: unexpected end of file", Out::kStart},
        {"damaged bzip2", flip(bzipped(kA), 1000), kA, "damaged bzip2 data: data integrity error", Out::kAny},
        {"truncated xz", cut(xzed(kNoisy)), kNoisy, "damaged xz data: unexpected end of file", Out::kMuchOfTheStart},
        {"damaged xz", flip(xzed(kA), 1000), kA, "damaged xz data: compressed data is corrupt", Out::kAny},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile("log.x", c.file);
        LogSource source({"log.x"}, kThreads);
        // Lives outside the try block, so the bytes delivered before the error are kept for the
        // checks.
        std::string got;
        std::vector<char> buffer(64 * 1024);
        testing::internal::CaptureStderr();
        bool threw = false;
        try {
            for (size_t n; (n = source.read(buffer.data(), buffer.size())) > 0;) got.append(buffer.data(), n);
        } catch (const LogReadError&) {
            threw = true;
        }
        // The error stays: reading again throws again and does not pass for the end of the log.
        // The count of lines below shows that it is not printed twice.
        EXPECT_THROW(source.read(buffer.data(), buffer.size()), LogReadError) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(threw) << c.name;
        const std::string head = "zedostats: log.x: " + c.line;
        EXPECT_EQ(err.substr(0, head.size()), head) << c.name;
        EXPECT_EQ(zedo::test::occurrences(err, "\n"), 1u) << c.name << ": " << err;
        // With kAny, bytes decoded from changed data may already have come out, so they are not
        // compared.
        if (c.out != Out::kAny) {
            // If more came out than the content holds, the comparison is unequal too, so surplus
            // bytes also fail here.
            EXPECT_TRUE(c.content.compare(0, got.size(), got) == 0) << c.name << ": not the start of the content";
        }
        if (c.out == Out::kAll) {
            EXPECT_EQ(got.size(), c.content.size()) << c.name;
        } else if (c.out == Out::kMuchOfTheStart) {
            // half the file decodes to about half the content
            EXPECT_GT(got.size(), c.content.size() / 4) << c.name;
        }
    }
}

TEST(LogSource, TheEndOfAFileEndsItsLastLine) {
    // The log reader takes lines in pieces of at most 254 bytes. A last line of exactly 254 or 508
    // bytes has filled its piece, and another line end would count as one more line. With 255
    // bytes the second piece holds 1 byte and still needs its end.
    const std::string x254(254, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> parts;
        std::string stream;
    };
    // A line end is added between files, never after the last, and an empty file neither gets nor
    // causes one.
    const std::vector<Case> cases = {
        {"a last line without its end", {"a\nb", "c\n"}, "a\nb\nc\n"},
        {"nothing is added after the last file", {"a\n", "b"}, "a\nb"},
        {"a line end at the end", {"a\n", "b\n"}, "a\nb\n"},
        {"a 254-byte last line has ended its piece", {x254, "c\n"}, x254 + "c\n"},
        {"and so has one of 508 bytes", {"a\n" + x254 + x254, "c\n"}, "a\n" + x254 + x254 + "c\n"},
        {"one of 253 bytes has not", {x254.substr(1), "c\n"}, x254.substr(1) + "\nc\n"},
        {"one of 255 bytes has not", {x254 + "x", "c\n"}, x254 + "x\nc\n"},
        {"empty files add nothing", {"", "a", "", "b\n", ""}, "a\nb\n"},
        {"a compressed part without its last line end", {gzipped("a\nb"), "c\n"}, "a\nb\nc\n"},
        {"a compressed 254-byte last line", {zstded(x254), "c\n"}, x254 + "c\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> files;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            files.push_back("part" + std::to_string(i));
            writeFile(files.back(), c.parts[i]);
        }
        // With reads of 1 byte an added line end has to be delivered by itself; the largest size
        // takes each short file in one go.
        for (const size_t chunk : {size_t{1}, size_t{100}, size_t{1} << 18}) {
            EXPECT_EQ(readFiles(files, chunk), c.stream) << c.name << ", reads of " << chunk << " bytes";
        }
    }
    // The same file given twice is read twice.
    writeFile("twice", "a\nb");
    writeFile("twice.gz", gzipped("a\nb"));
    // The first copy gets a line end because a file follows it; the last one does not.
    EXPECT_EQ(readFiles({"twice", "twice"}), "a\nb\na\nb");
    EXPECT_EQ(readFiles({"twice.gz", "twice", "twice.gz"}), "a\nb\na\nb\na\nb");
}

TEST(LogSource, FileStartsAreOffsetsInTheStream) {
    TempDir dir;
    // Three bytes and the added line end take 4, so the next file starts at 4. Its 3 decompressed
    // bytes put the third at 7, and 2 more end the stream at 9.
    writeFile("a", "abc");
    writeFile("b", gzipped("de\n"));
    writeFile("c", "f\n");
    LogSource source({"a", "b", "c"}, kThreads);
    EXPECT_EQ(readAll(source, 2), "abc\nde\nf\n");
    // The added line end counts as part of the file before it, and a compressed file counts by its
    // content, not its size on disk.
    EXPECT_EQ(source.fileStarts(), (std::vector<std::uint64_t>{0, 4, 7}));
    EXPECT_EQ(source.offset(), 9u);
}

TEST(LogSource, AGrowingFileIsReadToItsSizeAtOpen) {
    TempDir dir;
    writeFile("live.log", "a\nb\n");
    LogSource source({"live.log"}, kThreads);
    char c = 0;
    // One byte is enough to have the file open and its size taken before it grows.
    ASSERT_EQ(source.read(&c, 1), 1u);
    {
        std::ofstream f("live.log", std::ios::app | std::ios::binary);
        f << "c\n";
    }
    // The byte already read is put in front. The appended "c" line lies beyond the size taken at
    // opening and must not appear.
    EXPECT_EQ(c + readAll(source, 1024), "a\nb\n");
}

// A file that changes under the reader after `first` bytes were read: the
// reader goes on with what it can still read and says what happened.
TEST(LogSource, AFileThatShrinksOrIsReplacedWhileReadIsTold) {
    // Cut to exactly 300,000 bytes, the number the warnings quote, which may leave the last line
    // without its end.
    const std::string kA = logA().substr(0, 300'000);
    const std::string kOther = "another file\n";
    struct Case {
        const char* name;
        size_t first;                  // bytes read before the change
        std::function<void()> change;  // done to "live.log"
        size_t rest;                   // bytes of kA read in all
        std::string warning;           // after "zedostats: live.log: "
    };
    // After a truncation just the bytes already read count. A rename leaves the open descriptor on
    // the old file, so all 300,000 bytes still arrive and the warning comes in addition. A file
    // that grew gives no warning.
    const std::vector<Case> cases = {
        {"truncated in the middle", 100'000, [] { ::truncate("live.log", 1000); }, 100'000,
         "shrank while it was read (100000 bytes read, 1000 left)"},
        {"truncated to less than was read", 1000, [] { ::truncate("live.log", 10); }, 1000,
         "shrank while it was read (1000 bytes read, 10 left)"},
        {"truncated once read to its end", 300'000, [] { ::truncate("live.log", 0); }, 300'000,
         "shrank while it was read (300000 bytes read, 0 left)"},
        {"replaced by another file", 1000, [&] { writeFile("new.log", kOther), fs::rename("new.log", "live.log"); },
         300'000, "replaced while it was read (300000 bytes read from the file that was there)"},
        {"moved away", 1000, [] { fs::rename("live.log", "old.log"); }, 300'000,
         "replaced while it was read (300000 bytes read from the file that was there)"},
        {"grown", 1000, [] { std::ofstream("live.log", std::ios::app) << "more\n"; }, 300'000, ""},
        {"untouched", 1000, [] {}, 300'000, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile("live.log", kA);
        writeFile("next.log", "next\n");
        // The second file shows that reading goes on to the next log after the change.
        LogSource source({"live.log", "next.log"}, kThreads);
        std::vector<char> buffer(c.first);
        // A read may return less than asked for, so it is repeated until exactly `first` bytes are
        // in and the change happens at a known place.
        size_t got = 0;
        while (got < c.first) got += source.read(buffer.data() + got, c.first - got);
        c.change();
        testing::internal::CaptureStderr();
        const std::string all = std::string(buffer.data(), got) + readAll(source, 4096);
        const std::string err = testing::internal::GetCapturedStderr();
        std::string expected = kA.substr(0, c.rest);
        if (expected.back() != '\n') expected += '\n';  // the end of a file ends its line
        EXPECT_TRUE(all == expected + "next\n") << c.name << ": " << all.size() << " bytes";
        EXPECT_EQ(err, c.warning.empty() ? "" : "zedostats: live.log: " + c.warning + "\n") << c.name;
        // Left behind by the "moved away" case; removing a file that is not there is no error.
        fs::remove("old.log");
    }
}

size_t openDescriptors() {
    size_t n = 0;
    // Listing the folder opens a descriptor that is counted as well. Every call includes it, so
    // differences between calls are right.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(LogSource, EveryFileIsCheckedFirstWithOneDescriptorAtATime) {
    TempDir dir;
    std::vector<std::string> files;
    std::string all;
    // So many files that holding one descriptor for each would stand out at once in the counts
    // below.
    for (int i = 0; i < 3000; ++i) {
        files.push_back(zedo::test::numbered("log", i));
        writeFile(files.back(), files.back() + "\n");
        all += files.back() + "\n";
    }
    const size_t before = openDescriptors();
    LogSource source(files, kThreads);
    // The constructor has looked at every file by now and must have closed each again.
    EXPECT_EQ(openDescriptors(), before);
    std::string got;
    size_t most = 0;
    // A small buffer, so the descriptors are also counted between reads of the files.
    char buffer[64];
    for (size_t n; (n = source.read(buffer, sizeof buffer)) > 0;) {
        got.append(buffer, n);
        most = std::max(most, openDescriptors());
    }
    EXPECT_EQ(got, all);
    // Exactly one more: zero would mean that the count missed the open file, two that the next was
    // opened before the last was closed.
    EXPECT_EQ(most, before + 1);
    EXPECT_EQ(openDescriptors(), before);

    // The first file that cannot be opened is named; nothing is read.
    files = {"log0", "missing.log", "log1", "also-missing.log"};
    testing::internal::CaptureStderr();
    int status = 0;
    const std::string out = zedo::test::captureStdout([&] {
        try {
            // Throws in the constructor, before any read. Of the two missing names the first in
            // list order is reported, with the system's reason on standard error and the short
            // message on the console.
            LogSource bad(files, kThreads);
        } catch (const zedo::Fatal& f) {
            status = f.status;
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zedostats: missing.log: cannot open: No such file or directory\n");
    EXPECT_EQ(out, "Can't >>open<< your log file...\n  <missing.log>\n");
    EXPECT_EQ(status, 1);
}

TEST(LogSource, AFifoIsCheckedWithoutBlockingAndReadOnce) {
    TempDir dir;
    const std::string& kA = logA();
    const std::string& kB = logB();
    const std::string big = sampleLog(3'000'000, 4);  // far more than a pipe holds
    struct Case {
        const char* name;
        std::string written;  // into the FIFO
        std::string read;     // from it
    };
    // The gzip case has a second member without a line end, so the one before "after" has to be
    // added for a FIFO too.
    const std::vector<Case> cases = {
        {"plain", big, big},
        {"gzip", gzipped(kA) + gzipped("last line without its end"), kA + "last line without its end\n"},
        {"xz", xzed(kB), kB},
    };
    writeFile("before.log", "first\n");
    writeFile("after.log", "after\n");
    // One FIFO serves all the cases, with a new source and a new writer for each.
    ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
    for (const Case& c : cases) {
        // No writer yet: a check that opened the FIFO would wait for ever.
        LogSource source({"before.log", "pipe.log", "after.log"}, kThreads);
        // Made after the source, so the constructor cannot have relied on a writer being there.
        zedo::test::FifoWriter writer("pipe.log", c.written);
        EXPECT_TRUE(readAll(source, 64 * 1024) == "first\n" + c.read + "after\n") << c.name;
    }
}

// A FIFO without a writer: after a while (here shortened) the run says once
// that it waits, and reads what the writer sends when one comes. A writer
// that comes in time is not waited for.
TEST(LogSource, AFifoWithoutAWriterIsToldOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
    struct Case {
        const char* waitMs;
        int writerAfterMs;
        std::string warning;
    };
    // The first writer comes long after the wait of 50 ms, so the message is due. The second comes
    // at once, far within its 60 seconds.
    const std::vector<Case> cases = {
        {"50", 600, "zedostats: pipe.log: waiting for a writer\n"},
        {"60000", 0, ""},  // the watch ends when the writer comes
    };
    for (const Case& c : cases) {
        // Set before the source is made, and replaced for each case.
        setenv("ZEDO_WRITER_WAIT_MS", c.waitMs, 1);
        LogSource source({"pipe.log"}, kThreads);
        // Holds a reference to the loop's case, so it has to be joined before the loop goes on.
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.writerAfterMs));
            zedo::test::FifoWriter writer("pipe.log", "a\nb\n");
        });
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const std::string got = readAll(source, 1024);
        const auto took = std::chrono::steady_clock::now() - start;
        late.join();
        EXPECT_EQ(got, "a\nb\n") << c.waitMs;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.waitMs;
        // Well below the 60 seconds of the second case, so a read that sat out its wait although
        // the writer had come would fail.
        EXPECT_LT(took, std::chrono::seconds(30)) << c.waitMs;
    }
    // Later tests in this process get the usual wait again.
    unsetenv("ZEDO_WRITER_WAIT_MS");
}

TEST(LogSource, OnlyRegularFilesPipesAndFifosAreRead) {
    TempDir dir;
    fs::create_directory("folder.log");
    // Reading /dev/zero would never end and /dev/null would pass for an empty log, so both are
    // refused by kind.
    for (const std::string name : {"/dev/zero", "/dev/null", "folder.log"}) {
        LogSource source({name}, kThreads);
        char buffer[256];
        testing::internal::CaptureStderr();
        // The constructor above accepts the name; the refusal comes with the first read, as a read
        // error and not as a Fatal.
        EXPECT_THROW(source.read(buffer, sizeof buffer), LogReadError) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "zedostats: " + name + ": cannot read: not a regular file, pipe or FIFO\n");
    }
}

// A size in KiB from this process's status ("VmRSS:" now, "VmHWM:" at its peak).
long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The conversion skips the blanks and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
        // A field that is not found gives -1.
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

TEST(LogSource, MemoryStaysSmallOnALargeCompressedLog) {
    TempDir dir;
    // 16 members of 16 MiB each: 256 MiB of log in a small file
    std::string content;
    while (content.size() < (size_t{16} << 20)) content += logA();
    // Cut to exactly 16 MiB, so that 16 members give the 256 MiB checked below.
    content.resize(size_t{16} << 20);
    // Compressed once and written 16 times, as members of one gzip file may follow each other
    // directly.
    const std::string member = gzipped(content);
    {
        std::ofstream f("big.log.gz", std::ios::binary);
        for (int i = 0; i < 16; ++i) f << member;
    }
    // A child process has a peak of its own that other tests cannot raise. It still inherits the
    // memory in use here, so the growth is what counts and not the total.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";  // the peak becomes the current size
        }
        // Measured before the source and its buffer exist, so both are part of the growth.
        const long start = residentKiB("VmRSS:");
        std::uint64_t bytes = 0;
        {
            LogSource source({"big.log.gz"}, kThreads);
            std::vector<char> buffer(256 * 1024);
            for (size_t n; (n = source.read(buffer.data(), buffer.size())) > 0;) {
                // a slow reader at first: decompressing must wait for it
                if (bytes == 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
                bytes += n;
            }
        }
        // The source is gone by now, but the peak remembers the most that was in use while it
        // read.
        const long peak = residentKiB("VmHWM:");
        // All 256 MiB must have arrived with less than 48 MiB of growth, far below the size of the
        // content. A start of -1 means the size could not be read and fails as well.
        const bool ok = bytes == (std::uint64_t{256} << 20) && start > 0 && peak - start < 48 * 1024;
        if (!ok)
            std::fprintf(stderr, "read %llu bytes, %ld KiB at the start, peak %ld KiB\n",
                         static_cast<unsigned long long>(bytes), start, peak);
        // Leaves without running destructors, so the child does not remove the folder that belongs
        // to the parent or go on with other tests. The exit status carries the result, since the
        // child's failures would not reach the parent's test framework.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has not exited normally and fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// The range of each file: plain and compressed alike, a file without a range
// read whole; a file that ends before its range is a read error.
TEST(LogSourceRanges, OnlyTheRangeOfEachFileIsRead) {
    TempDir dir;
    const std::string a = sampleLog(300000, 1), b = sampleLog(200000, 2, true), c = sampleLog(1000, 3);
    writeFile("a.log", a);
    writeFile("b.log.gz", gzipped(b));
    writeFile("c.log", c);
    const size_t aEnd = a.find('\n', 250000) + 1;  // ranges end after a line end
    for (const int threads : {1, kThreads}) {
        LogSource source({"a.log", "b.log.gz", "c.log"}, threads);
        source.setRanges({{1000, aEnd}, {150001, b.size()}});
        EXPECT_TRUE(readAll(source, 4096) == a.substr(1000, aEnd - 1000) + b.substr(150001) + c) << threads;
    }
    LogSource cut({"c.log"}, 1);
    cut.setRanges({{10, c.size() + 1}});
    EXPECT_THROW(readAll(cut, 4096), LogReadError);
    LogSource gone({"c.log"}, 1);
    gone.setRanges({{c.size() + 5, c.size() + 9}});
    EXPECT_THROW(readAll(gone, 4096), LogReadError);
}
