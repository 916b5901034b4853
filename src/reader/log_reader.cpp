// The log scan: the log read once, in chunks, scanned and split on several
// threads, and the chunks' names, messages and records merged in log order,
// so that the console shows exactly what a counting pass and a splitting pass
// over the log would print; then the summary of players, maps, first and last
// frag and uptime.
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/diag.h"
#include "base/strings.h"
#include "input/log_source.h"
#include "input/positional_log.h"
#include "model/line_dates.h"
#include "model/records.h"
#include "reader/chunk_split.h"
#include "reader/log_chunks.h"
#include "reader/log_messages.h"
#include "reader/log_reader.h"
#include "reader/name_spellings.h"
#include "reader/name_table.h"

namespace zedo {

namespace {

constexpr size_t kChunkBytes = size_t{2} << 20;
constexpr size_t kBlockBytes = size_t{64} << 10;
constexpr int kMaxThreads = 64;

int clampToInt(std::uint64_t v) { return v < INT32_MAX ? static_cast<int>(v) : INT32_MAX; }

[[noreturn]] void readError() {
    std::printf("Error during log read...\n");
    throw Fatal{1};
}

// ---- the order of the files ----

// Warns when a file's first frag line is older than the last frag line of the
// file before it (the last one before it with frag lines).
class FileOrder {
public:
    explicit FileOrder(const std::vector<std::string>& files) : files_(files) {}
    // The file that the next chunk starts in (-1 before the first).
    int file() const { return file_; }

    // The records of one chunk, with the places where files start.
    void chunk(const RecordArray& records, const std::vector<std::pair<size_t, int>>& marks) {
        size_t from = 0;
        for (const auto& [at, file] : marks) {
            lines(records, from, at);
            startFile(file);
            from = at;
        }
        lines(records, from, records.size());
    }

private:
    void startFile(int file) {
        if (hasLines_) {
            prev_ = last_;
            prevFile_ = file_;
        }
        file_ = file;
        hasLines_ = false;
    }

    void lines(const RecordArray& records, size_t from, size_t to) {
        if (from >= to || file_ < 0) return;
        const fragLine& first = records[from];
        if (!hasLines_ && prevFile_ >= 0 &&
            (first.date < prev_.date || (first.date == prev_.date && first.time < prev_.time))) {
            diagnoseFile(
                files_[static_cast<size_t>(file_)],
                "its first frag line is older than the last frag line of " + files_[static_cast<size_t>(prevFile_)]);
        }
        hasLines_ = true;
        last_ = {records[to - 1].date, records[to - 1].time};
    }

    struct Stamp {
        int date = 0;
        int time = 0;
    };
    const std::vector<std::string>& files_;
    int file_ = -1;
    bool hasLines_ = false;
    Stamp last_;
    int prevFile_ = -1;
    Stamp prev_;
};

// ---- names that look like UTF-8 ----

// The first name of the log that looks like UTF-8, and the file it is in.
// Each distinct name is looked at once, when the merge gives it its number.
class Utf8Names {
public:
    // The chunk `r` after its names were merged: `numbers` are the log's
    // numbers of its players (or maps), of which those from `before` on are
    // new. `file` is the file the chunk starts in.
    // `numbers`: the thread's player numbers, those of the chunk's new
    // players from r.players.first on.
    void players(const ChunkResult& r, const std::vector<int>& numbers, size_t before, int file) {
        if (found()) return;
        for (size_t k = 0; k < r.players.names.size(); ++k) {
            const size_t own = static_cast<size_t>(r.players.first) + k;
            if (r.players.groups[k] != NameRules::kOwn || static_cast<size_t>(numbers[own]) < before) continue;
            if (!holdsUtf8(r.players.names[k])) continue;
            const int at = static_cast<int>(own);
            take(r, r.players.names[k], "player", file,
                 [at](const fragLine& fl) { return fl.victim == at || fl.killer == at; });
            return;
        }
    }
    void maps(const ChunkResult& r, const std::vector<int>& numbers, size_t before, int file) {
        if (found()) return;
        for (size_t k = 0; k < numbers.size(); ++k) {
            if (static_cast<size_t>(numbers[k]) < before || !holdsUtf8(r.maps[k])) continue;
            const int at = static_cast<int>(k);
            take(r, r.maps[k], "map", file, [at](const fragLine& fl) { return fl.map == at; });
            return;
        }
    }

    // The warning on standard error, once, when a name was found.
    void report(const std::vector<std::string>& files) const {
        if (!found()) return;
        diagnoseFile(files[static_cast<size_t>(file_)],
                     "names look like UTF-8 (the " + kind_ + " " + terminalSafe(name_) +
                         "), but the pages are Latin-1: convert the log with iconv -f UTF-8 -t LATIN1");
    }

private:
    bool found() const { return file_ >= 0; }

    // The file of the first record of the chunk that `names` says holds the name.
    template <class Names>
    void take(const ChunkResult& r, const std::string& name, const char* kind, int file, Names&& names) {
        size_t first = 0;
        while (first < r.records.size() && !names(r.records[first])) ++first;
        for (const auto& [at, f] : r.fileMarks)
            if (at <= first) file = f;
        file_ = file < 0 ? 0 : file;
        name_ = name;
        kind_ = kind;
    }

    int file_ = -1;
    std::string name_;
    std::string kind_;
};

// ---- the merge of the chunks, in log order ----

class Merge {
public:
    // With more than one thread, the records get the log's numbers of their
    // names only after the log is read (finish), on all threads: the merge,
    // which keeps the splitting threads waiting when it falls behind, then
    // only numbers a chunk's names and copies its records.
    Merge(glblInfo& g, const NameRules* rules, const std::vector<std::string>& files, size_t messageBudget, int threads)
        : names_(rules, g.plNames, g.mapNames),
          plNames_(g.plNames),
          mapNames_(g.mapNames),
          messages_(messageBudget),
          spellings_(g),
          order_(files),
          out_(g.fragLines),
          logBytes_(regularBytes(files)),
          slack_(files.size()),
          threads_(threads) {
        out_.clear();
        out_.shrink_to_fit();
    }
    Merge(const Merge&) = delete;
    Merge& operator=(const Merge&) = delete;

    // Takes the next chunk's result: prints its counting-pass messages,
    // numbers its names, appends its records (with the log's numbers of their
    // names, or with the chunk's and the numbers kept for finish) and keeps
    // its splitting-pass messages. The chunk's records are left empty, their
    // memory kept for the next chunk.
    void add(ChunkResult& r) {
        forEachMessage(r.pass1, [](const MessageHeader& h, std::string_view text) { printMessage(h, text); });
        const size_t playersBefore = plNames_.size(), mapsBefore = mapNames_.size();
        std::shared_ptr<std::vector<int>>& players = threadPlayers(r.worker);
        if (!players || r.players.restart) players = std::make_shared<std::vector<int>>();
        names_.mergePlayers(r.players, *players);
        names_.mergeMaps(r.maps, maps_);
        utf8_.players(r, *players, playersBefore, order_.file());
        utf8_.maps(r, maps_, mapsBefore, order_.file());
        const int base = clampToInt(frags_);
        if (!r.spellings.first.empty()) spellings_.merge(r.spellings, base, r.players, *players);
        forEachMessage(r.pass2, [base](MessageHeader& h, std::string_view) {
            if (h.kind == MessageHeader::kRip) h.n += base;
        });
        if (!messages_.append(r.pass2)) readError();
        order_.chunk(r.records, r.fileMarks);
        lines_ += r.lines;
        frags_ += r.records.size();
        ignored_ += r.ignored;
        std::vector<fragLine>& to = roomFor(r.records.size(), r.bytes);
        if (threads_ > 1) {
            if (r.records.size() > 0) {
                later_.push_back({kept_, r.records.size(), players, std::move(maps_)});
                maps_ = {};
                to.insert(to.end(), r.records.begin(), r.records.end());
            }
        } else {
            const std::vector<int>& numbers = *players;
            for (const fragLine& local : r.records) {
                fragLine& fl = to.emplace_back(local);
                fl.victim = numbers[static_cast<size_t>(fl.victim)];
                fl.killer = numbers[static_cast<size_t>(fl.killer)];
                fl.map = maps_[static_cast<size_t>(fl.map)];
            }
        }
        kept_ += r.records.size();
        r.records.clear();
    }

    // Puts the records kept apart after the others, then gives every record
    // still holding its chunk's numbers the log's numbers of its names, the
    // chunks shared out over the run's threads.
    void finish() {
        if (!apart_.empty()) {
            out_.reserve(kept_);
            for (std::vector<fragLine>& block : apart_) {
                out_.insert(out_.end(), block.begin(), block.end());
                std::vector<fragLine>().swap(block);  // its memory goes at once
            }
            std::vector<std::vector<fragLine>>().swap(apart_);
        }
        if (later_.empty()) return;
        const size_t parts = std::min(static_cast<size_t>(threads_), later_.size());
        auto renumber = [this, parts](size_t part) {
            for (size_t c = part; c < later_.size(); c += parts) {
                const Numbers& n = later_[c];
                const std::vector<int>& players = *n.players;
                for (size_t i = n.first; i < n.first + n.count; ++i) {
                    fragLine& fl = out_[i];
                    fl.victim = players[static_cast<size_t>(fl.victim)];
                    fl.killer = players[static_cast<size_t>(fl.killer)];
                    fl.map = n.maps[static_cast<size_t>(fl.map)];
                }
            }
        };
        std::vector<std::thread> helpers;
        try {
            for (size_t part = 1; part < parts; ++part) helpers.emplace_back(renumber, part);
        } catch (const std::system_error&) {
            // no more threads to be had: the rest is done here
            for (size_t part = helpers.size() + 1; part < parts; ++part) renumber(part);
        }
        renumber(0);
        for (std::thread& t : helpers) t.join();
        std::vector<Numbers>().swap(later_);
    }

    std::uint64_t lines() const { return lines_; }
    std::uint64_t frags() const { return frags_; }
    std::uint64_t ignored() const { return ignored_; }
    MessageLog& messages() { return messages_; }
    const Utf8Names& utf8() const { return utf8_; }

private:
    // Room for `more` records after a chunk of `bytes` bytes: in the records
    // themselves while the log is within the size of its regular files (the
    // room grows there at once to what the rest will likely need: the records
    // so far per byte so far, a little more, and at least an eighth more), so
    // a log takes its room about once. Past that size (a compressed file, a
    // pipe, a file that grew) the records go to blocks of their own, put after
    // the others by finish: growing one array would hold it twice while it is
    // copied.
    std::vector<fragLine>& roomFor(size_t more, std::uint64_t bytes) {
        bytesSeen_ += bytes;
        const size_t need = out_.size() + more;
        if (apart_.empty() && need <= out_.capacity()) return out_;
        if (apart_.empty() && bytesSeen_ > 0 && bytesSeen_ <= logBytes_ + slack_) {
            const std::uint64_t rest = logBytes_ > bytesSeen_ ? logBytes_ - bytesSeen_ : 0;
            const double perByte = static_cast<double>(need) / static_cast<double>(bytesSeen_);
            const size_t likely = need + static_cast<size_t>(perByte * static_cast<double>(rest) * 1.02);
            // at least an eighth more: a log whose lines thicken towards its
            // end must not copy its records again for every chunk
            try {
                out_.reserve(std::max(likely, need + need / 8));
            } catch (const std::bad_alloc&) {
                out_.reserve(need);  // what must fit; a failure here is out of memory
            }
            return out_;
        }
        if (apart_.empty() || apart_.back().size() + more > apart_.back().capacity()) {
            apart_.emplace_back().reserve(std::max(more, kBlockRecords));
        }
        return apart_.back();
    }

    // The bytes of the regular files among `files` (a pipe or a FIFO: none).
    static std::uint64_t regularBytes(const std::vector<std::string>& files) {
        std::uint64_t bytes = 0;
        for (const std::string& file : files) {
            struct stat st {};
            if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes += static_cast<std::uint64_t>(st.st_size);
        }
        return bytes;
    }

    LogNames names_;
    const std::vector<std::string>& plNames_;  // the log's names so far
    const std::vector<std::string>& mapNames_;
    MessageLog messages_;
    LogSpellings spellings_;
    FileOrder order_;
    std::vector<fragLine>& out_;
    std::uint64_t logBytes_;       // the size of the log's regular files
    std::uint64_t slack_;          // line ends the log source may add between files
    std::uint64_t bytesSeen_ = 0;  // bytes of the chunks merged
    // The log's numbers of the players of each splitting thread, for as long
    // as the thread's numbering lasts.
    std::shared_ptr<std::vector<int>>& threadPlayers(int worker) {
        const auto w = static_cast<size_t>(worker);
        if (threadPlayers_.size() <= w) threadPlayers_.resize(w + 1);
        return threadPlayers_[w];
    }
    std::vector<std::shared_ptr<std::vector<int>>> threadPlayers_;
    std::vector<int> maps_;  // the log's numbers of the chunk's maps
    int threads_;
    // the records still holding their thread's and chunk's numbers: the
    // records [first, first + count), the log's numbers of the thread's
    // players and of the chunk's maps
    struct Numbers {
        size_t first = 0;
        size_t count = 0;
        std::shared_ptr<const std::vector<int>> players;
        std::vector<int> maps;
    };
    std::vector<Numbers> later_;
    // records past the room of the regular files, in blocks of this many
    static constexpr size_t kBlockRecords = size_t{1} << 16;
    std::vector<std::vector<fragLine>> apart_;
    size_t kept_ = 0;  // records kept, in out_ and apart_
    std::uint64_t lines_ = 0;
    std::uint64_t frags_ = 0;
    std::uint64_t ignored_ = 0;
    Utf8Names utf8_;
};

// ---- reading, scanning and merging ----

// One chunk on its way: being split, split, merged. The chunk's bytes are
// the splitting thread's own; only its result waits here for the merge.
struct Job {
    enum State { kFree, kBusy, kDone };
    ChunkResult result;
    std::exception_ptr error;
    bool last = false;  // the log ends with this chunk (a file that shrank)
    State state = kFree;
};

// Chunks on their way at once with several threads: enough that a slow chunk
// does not keep the other threads waiting for its merge.
constexpr size_t kWindow = 32;

// Reads the log in chunks, splits them and merges them in order. With
// several threads, the scanning threads take turns at finding the next chunk
// and then read and split it on their own, while this thread merges the
// chunks in order as they are done. A log that is one regular file is read
// side by side: the turn only finds where the chunk ends. Any other log (a
// pipe, a FIFO, compressed data, several files) is read in order during the
// turn.
class ParallelRead {
public:
    ParallelRead(LogSource& source, PositionalLog* whole, const LogReadOptions& options, NameKinds* kinds, Merge& merge)
        : reader_(source, options.chunkBytes),
          blockBytes_(options.blockBytes),
          keepSpellings_(options.keepSpellings),
          kinds_(kinds),
          merge_(merge),
          jobs_(options.threads == 1 ? 1 : std::max(kWindow, static_cast<size_t>(options.threads) + 2)) {
        if (whole && options.threads > 1) ranges_.emplace(*whole, options.chunkBytes);
        if (options.threads > 1) {
            // Each thread's tools first: running out of memory here stops
            // the read before any thread has started.
            for (int i = 0; i < options.threads; ++i) {
                tools_.push_back(std::make_unique<ChunkTools>(blockBytes_, kinds_, i));
                tools_.back()->keepSpellings = keepSpellings_;
            }
            try {
                for (int i = 0; i < options.threads; ++i) workers_.emplace_back([this, i] { work(*tools_[i]); });
            } catch (const std::system_error&) {
                // No more threads to be had (a process or an address-space
                // limit): those started do the work, or this thread alone.
            }
        }
    }
    ~ParallelRead() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        readCv_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    ParallelRead(const ParallelRead&) = delete;
    ParallelRead& operator=(const ParallelRead&) = delete;

    // Reads the whole log; false when a read error or damaged data ended it.
    bool run() {
        if (workers_.empty()) {
            ChunkTools tools(blockBytes_, kinds_, 0);
            tools.keepSpellings = keepSpellings_;
            Chunk chunk;
            Job& job = jobs_[0];
            while (reader_.next(chunk)) {
                splitChunk(chunk, tools, job.result);
                merge_.add(job.result);
            }
            return !reader_.failed();
        }
        const size_t slots = jobs_.size();
        std::unique_lock<std::mutex> lock(mutex_);
        for (std::uint64_t mergeSeq = 0;; ++mergeSeq) {
            Job& next = jobs_[mergeSeq % slots];
            doneCv_.wait(lock, [&] { return next.state == Job::kDone || (readDone_ && mergeSeq == readSeq_); });
            if (next.state != Job::kDone) break;
            lock.unlock();
            if (next.error) {
                try {
                    std::rethrow_exception(next.error);
                } catch (const LogReadError&) {
                    return false;  // its line is written; the chunks after it are dropped
                }
            }
            merge_.add(next.result);
            if (next.last) break;
            lock.lock();
            next.state = Job::kFree;
            mergeSeq_ = mergeSeq + 1;
            readCv_.notify_all();
        }
        return !reader_.failed();
    }

private:
    // A scanning thread: finds the next chunk (or reads it, in order) when
    // it is its turn and a slot is free, then reads it if it is not read yet
    // and splits it.
    void work(ChunkTools& tools) {
        Chunk chunk;
        PositionalChunks::Range range;
        const size_t slots = jobs_.size();
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            readCv_.wait(lock, [&] { return stop_ || readDone_ || (!reading_ && readSeq_ < mergeSeq_ + slots); });
            if (stop_ || readDone_) return;
            reading_ = true;
            Job& job = jobs_[readSeq_ % slots];
            lock.unlock();
            bool got = false;
            try {
                got = ranges_ ? ranges_->next(range) : reader_.next(chunk);
            } catch (...) {
                job.error = std::current_exception();
                got = true;
            }
            job.last = ranges_ && range.last;
            lock.lock();
            reading_ = false;
            if (!got) {
                readDone_ = true;
                readCv_.notify_all();
                doneCv_.notify_one();
                return;
            }
            job.state = Job::kBusy;
            ++readSeq_;
            if (job.error || job.last) readDone_ = true;
            readCv_.notify_all();
            lock.unlock();
            if (!job.error) {
                try {
                    if (ranges_ && !ranges_->read(range, chunk)) job.last = true;
                    splitChunk(chunk, tools, job.result);
                } catch (...) {
                    job.error = std::current_exception();
                }
            }
            lock.lock();
            if (job.last || job.error) readDone_ = true;
            job.state = Job::kDone;
            doneCv_.notify_one();
        }
    }

    ChunkReader reader_;
    std::optional<PositionalChunks> ranges_;  // a log that is one regular file
    size_t blockBytes_;
    bool keepSpellings_;
    NameKinds* kinds_;
    Merge& merge_;
    std::vector<Job> jobs_;
    std::mutex mutex_;
    std::condition_variable readCv_;  // a turn to read may be free
    std::condition_variable doneCv_;  // a chunk is split, or the log is over
    std::uint64_t readSeq_ = 0;       // chunks read
    std::uint64_t mergeSeq_ = 0;      // chunks merged
    bool reading_ = false;
    bool readDone_ = false;
    bool stop_ = false;
    std::vector<std::unique_ptr<ChunkTools>> tools_;  // one for each scanning thread
    std::vector<std::thread> workers_;
};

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

}  // namespace

void readLOGparse(pathSet& paths, glblInfo& g) { readLOGparse(paths, g, LogReadOptions{}); }

void readLOGparse(pathSet& paths, glblInfo& g, const LogReadOptions& given) {
    LogReadOptions options = settled(given);
    const std::vector<std::string> files =
        paths.logFiles.empty() ? std::vector<std::string>{paths.logFile} : paths.logFiles;
    g.plNames.clear();
    g.mapNames.clear();
    g.spellingChanges.clear();
    g.spellingTexts.clear();
    const NameRules* rules = options.nameRules && !options.nameRules->empty() ? options.nameRules : nullptr;
    std::unique_ptr<NameKinds> kinds = rules ? std::make_unique<NameKinds>(*rules) : nullptr;

    Merge merge(g, rules, files, options.messageBudget, options.threads);
    try {
        LogSource source(files, options.threads);
        // One regular file is read side by side; anything else in order.
        std::unique_ptr<PositionalLog> whole =
            files.size() == 1 && options.threads > 1 ? PositionalLog::open(files.front()) : nullptr;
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
    if (g.fragLineCount == 0) noFragLines(files);

    std::printf("Parse2: Ripping Frag Lines appart\n");
    if (!merge.messages().print()) readError();
    printSummary(g);
    merge.utf8().report(files);
}

}  // namespace zedo
