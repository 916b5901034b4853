// The whole log reader on arbitrary log files, read in chunks of a few
// hundred bytes, now and then on two threads (so that lines and pieces across
// chunk and block ends are met all the time), against the same log read in
// one chunk: the console, the counts, the names and the records must be the
// same (after damaged compressed data, the console up to where the shorter
// read stopped). A fatal error (a log without frag lines, damaged data) is a
// normal outcome; a memory error or a broken record is not.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "fuzz_util.h"
#include "model/records.h"
#include "reader/log_reader.h"

using namespace zedo;
using zedo::fuzz::check;

namespace {

struct Read {
    glblInfo g;
    std::string console;
    int status = -1;  // the Fatal status, -1 when the read completed
};

// Reads the log with `options`, its console caught in memory.
void readWith(const std::string& logFile, const LogReadOptions& options, Read& r) {
    pathSet paths;
    paths.cfgFile = "zo.cfg";
    paths.logFile = logFile;
    glblInfoInit(r.g);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&text, &size);
    check(memory != nullptr, "open_memstream");
    std::FILE* const console = stdout;
    stdout = memory;
    try {
        readLOGparse(paths, r.g, options);
    } catch (const Fatal& f) {
        r.status = f.status;
    }
    stdout = console;
    std::fclose(memory);
    r.console.assign(text, size);
    std::free(text);
}

void checkRecords(const glblInfo& g) {
    check(g.fragLineCount > 0, "a finished read has frag lines");
    check(g.fragLines.size() == static_cast<size_t>(g.fragLineCount), "frag line count");
    check(g.totalLines >= g.fragLineCount, "total lines");
    check(g.plNames.size() == static_cast<size_t>(g.plCount), "player name count");
    check(g.mapNames.size() == static_cast<size_t>(g.mapCount), "map name count");
    check(g.plCount >= 1 && g.mapCount >= 1, "at least one player and map");
    for (const fragLine& fl : g.fragLines) {
        check(fl.victim >= 0 && fl.victim < g.plCount, "victim number");
        check(fl.killer >= 0 && fl.killer < g.plCount, "killer number");
        check(fl.map >= 0 && fl.map < g.mapCount, "map number");
    }
    check(g.fragLines[0].victim == 0 && g.fragLines[0].map == 0, "the first line numbers player 0 and map 0");
    // Player names are distinct ignoring case, map names exactly.
    if (g.plCount <= 300) {
        for (int a = 0; a < g.plCount; ++a)
            for (int b = a + 1; b < g.plCount; ++b)
                check(upperCopy(g.plNames[a]) != upperCopy(g.plNames[b]), "duplicate player name");
    }
    if (g.mapCount <= 300) {
        for (int a = 0; a < g.mapCount; ++a)
            for (int b = a + 1; b < g.mapCount; ++b) check(g.mapNames[a] != g.mapNames[b], "duplicate map name");
    }
}

constexpr std::string_view kReadError = "Error during log read...\n";

bool endsInReadError(std::string_view console) { return console.ends_with(kReadError); }

// The console without the read error's line.
std::string_view withoutLastLine(std::string_view console) {
    console.remove_suffix(kReadError.size());
    return console;
}

// The input as a file in memory (a disk file costs more than the read), by a
// name the log reader can open.
std::string inMemoryLog(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz.log", MFD_CLOEXEC);
    check(fd >= 0, "memfd_create");
    check(ftruncate(fd, 0) == 0, "ftruncate");
    for (size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        check(n > 0, "pwrite");
        done += static_cast<size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zedo::fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string logFile = inMemoryLog(data, size);

    // How the log is cut follows from its size, so that a finding repeats.
    LogReadOptions small;
    small.threads = size % 16 == 0 ? 2 : 1;  // threads cost much under the sanitizers
    small.chunkBytes = 512 + size / 3 % 331;
    small.blockBytes = 512;
    if (size % 5 == 0) small.messageBudget = 1;  // messages go to the temporary file
    LogReadOptions whole;
    whole.threads = 1;
    whole.chunkBytes = size + 512;
    whole.blockBytes = size + 512;

    Read cut;
    Read one;
    readWith(logFile, small, cut);
    readWith(logFile, whole, one);
    check(cut.status == one.status, "the same outcome in small chunks");
    if (endsInReadError(cut.console) || endsInReadError(one.console)) {
        // Damaged compressed data: how much of what was decoded just before
        // the damage comes out depends on the sizes of the reads (a decoder
        // hands out nothing of a call that fails). Promised: the read error
        // in both, after the same messages up to where the shorter stopped.
        check(endsInReadError(cut.console) && endsInReadError(one.console), "a read error in small chunks too");
        const std::string_view a = withoutLastLine(cut.console);
        const std::string_view b = withoutLastLine(one.console);
        check(a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b), "the same console before a read error");
        return 0;
    }
    check(cut.console == one.console, "the same console in small chunks");
    if (cut.status >= 0) {
        check(cut.status == 1, "fatal status");
        return 0;
    }
    checkRecords(cut.g);
    check(cut.g.totalLines == one.g.totalLines, "the same total lines in small chunks");
    check(cut.g.plNames == one.g.plNames && cut.g.mapNames == one.g.mapNames, "the same names in small chunks");
    check(cut.g.fragLines.size() == one.g.fragLines.size(), "the same frag lines in small chunks");
    for (size_t i = 0; i < cut.g.fragLines.size(); ++i) {
        check(std::memcmp(&cut.g.fragLines[i], &one.g.fragLines[i], sizeof(fragLine)) == 0,
              "the same records in small chunks");
    }
    return 0;
}
