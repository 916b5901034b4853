// The log scan: the log read once, in chunks, scanned and split on several
// threads, and the chunks' names, messages and records merged in log order,
// so that the console shows exactly what a counting pass and a splitting pass
// over the log would print; then the summary of players, maps, first and last
// frag and uptime.
#include "reader/log_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/diag.h"
#include "input/log_source.h"
#include "input/positional_log.h"
#include "model/line_dates.h"
#include "model/records.h"
#include "reader/chunk_prologue.h"
#include "reader/log_chunks.h"
#include "reader/log_merge.h"
#include "reader/log_messages.h"
#include "reader/parallel_read.h"

namespace zedo {

namespace {

constexpr size_t kChunkBytes = size_t{2} << 20;
constexpr size_t kBlockBytes = size_t{64} << 10;
constexpr int kMaxThreads = 64;

[[noreturn]] void readError() {
    std::printf("Error during log read...\n");
    throw Fatal{1};
}

// ---- console ----

void printSummary(glblInfo& g) {
    std::printf("Step 3: Find unique player & map names.\n");
    g.plCount = static_cast<int>(g.plNames.size());
    g.mapCount = static_cast<int>(g.mapNames.size());
    std::printf("        Number of unique Player Names %d\n", g.plCount);
    std::printf("        Number of unique Map Names %d\n", g.mapCount);
    std::printf("        Copying Player and Map names Into Global Struct\n");
    const int last = g.fragLineCount - 1;
    chardate(g, 0, 1, g.firstFrag);
    std::printf("        First Frag at  %s\n", g.firstFrag.c_str());
    chardate(g, last, 1, g.lastFrag);
    std::printf("        Last  Frag at  %s\n", g.lastFrag.c_str());
    timediff(g, 0, last, g.upTime);
    std::printf("        Uptime  %s\n", g.upTime.c_str());
    std::printf("        Freeing tmp Player Array Mem\n");
}

[[noreturn]] void noFragLines(const std::vector<std::string>& files) {
    std::printf("No valid frag lines in your log file...\n");
    for (const std::string& name : files) std::printf("  <%s>\n", name.c_str());
    if (files.size() == 1) {
        diagnoseFile(files.front(), "no valid frag lines");
    } else {
        diagnose("no valid frag lines in the " + std::to_string(files.size()) + " log files");
    }
    throw Fatal{1};
}

// The chunk size: ZEDO_CHUNK_BYTES (for tests: a whole number of at least
// 512), or 2 MiB.
size_t defaultChunkBytes() {
    static const size_t bytes = [] {
        const char* value = std::getenv("ZEDO_CHUNK_BYTES");
        if (!value) return kChunkBytes;
        char* end = nullptr;
        const unsigned long long n = std::strtoull(value, &end, 10);
        if (*value >= '0' && *value <= '9' && *end == '\0' && n >= ChunkReader::kMinChunk && n <= (1ULL << 30)) {
            return static_cast<size_t>(n);
        }
        diagnose("ZEDO_CHUNK_BYTES=" + terminalSafe(value) + ": not a whole number from 512 to 2^30; using " +
                 std::to_string(kChunkBytes));
        return kChunkBytes;
    }();
    return bytes;
}

LogReadOptions settled(LogReadOptions o) {
    o.threads = std::clamp(o.threads, 1, kMaxThreads);
    if (o.chunkBytes == 0) o.chunkBytes = defaultChunkBytes();
    if (o.blockBytes == 0) o.blockBytes = kBlockBytes;
    if (o.messageBudget == 0) o.messageBudget = MessageLog::kDefaultBudget;
    return o;
}

// Merges the chunks of `prologue` (the archive's lines) before the log's, on
// numberings of players of their own (after the splitting threads'), with
// the room of the records taken for them and the log's new bytes.
void readPrologue(ChunkPrologue& prologue, const LogReadOptions& options, NameKinds* kinds, LogMerge& merge) {
    std::uint64_t bytes = 0;
    for (const ByteRange& r : options.ranges) bytes += r.to - r.from;
    std::vector<std::unique_ptr<ChunkTools>> tools;
    std::vector<ChunkTools*> handed;
    for (int k = 0; k < options.threads; ++k) {
        tools.push_back(std::make_unique<ChunkTools>(ChunkReader::kMinChunk, kinds, options.threads + k));
        tools.back()->keepSpellings = options.keepSpellings;
        handed.push_back(tools.back().get());
    }
    try {
        prologue.start(handed);
        // Its records are put in place on its threads, but where the name
        // rules leave lines out (no line's place is known before), and on
        // one thread, which makes them in the chunk's own memory, still in
        // the cache, and copies them once.
        const bool place = options.threads > 1 && !(options.nameRules && options.nameRules->hasIgnores());
        // Once its threads are started (a thread's start would wait for the
        // pages of the records' room, made present meanwhile).
        prologue.begin(merge.startArchive(prologue.lines(), bytes, place));
        ChunkResult chunk;
        while (prologue.next(chunk)) {
            if (!merge.add(chunk)) readError();
        }
    } catch (...) {
        prologue.stop();  // nothing works on the tools once they go
        throw;
    }
    prologue.stop();
}

}  // namespace

void readLOGparse(pathSet& paths, glblInfo& g) { readLOGparse(paths, g, LogReadOptions{}); }

void readLOGparse(pathSet& paths, glblInfo& g, const LogReadOptions& given) {
    LogReadOptions options = settled(given);
    const std::vector<std::string> named =
        paths.logFiles.empty() ? std::vector<std::string>{paths.logFile} : paths.logFiles;
    const std::vector<std::string>& files = options.files ? *options.files : named;
    g.plNames.clear();
    g.mapNames.clear();
    g.spellingChanges.clear();
    g.spellingTexts.clear();
    const NameRules* rules = options.nameRules && !options.nameRules->empty() ? options.nameRules : nullptr;
    std::unique_ptr<NameKinds> kinds = rules ? std::make_unique<NameKinds>(*rules) : nullptr;

    LogMerge merge(g, rules, files, options.messageBudget, options.threads);
    try {
        if (options.prologue) readPrologue(*options.prologue, options, kinds.get(), merge);
        merge.startLog(options.sink);
        LogSource source(files, options.threads);
        source.setRanges(options.ranges);
        // One regular file read whole is read side by side; anything else in
        // order.
        std::unique_ptr<PositionalLog> whole = files.size() == 1 && options.threads > 1 && options.ranges.empty()
                                                   ? PositionalLog::open(files.front())
                                                   : nullptr;
        ParallelRead read(source, whole.get(), options, kinds.get(), merge);
        if (!read.run()) readError();
        if (whole) whole->checkEnd();
        merge.finish();
    } catch (const std::bad_alloc&) {
        g.fragLineCount = clampToInt(merge.frags());  // how far the read came, for the message
        throw;
    }
    g.totalLines = clampToInt(merge.lines());
    g.fragLineCount = clampToInt(merge.frags());
    std::printf("Parse1: Frag Lines %d  Total lines: %d\n", g.fragLineCount, g.totalLines);
    if (rules && rules->hasIgnores()) std::printf("        Ignored Frag Lines %d\n", clampToInt(merge.ignored()));
    if (g.fragLineCount == 0) noFragLines(named);

    std::printf("Parse2: Ripping Frag Lines appart\n");
    if (!merge.messages().print()) readError();
    printSummary(g);
    merge.utf8().report(files.empty() ? named : files);
}

}  // namespace zedo
