// The read of the log in chunks, split on the run's threads and merged in
// log order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "input/log_source.h"
#include "input/positional_log.h"
#include "reader/chunk_split.h"
#include "reader/log_chunks.h"
#include "reader/log_merge.h"
#include "reader/log_reader.h"

namespace zedo {

// Reads the log in chunks, splits them and merges them in order. With
// several threads, the scanning threads take turns at finding the next chunk
// and then read and split it on their own, while the calling thread merges
// the chunks in order as they are done. A log that is one regular file
// (`whole`, or null) is read side by side: the turn only finds where the
// chunk ends. Any other log (a pipe, a FIFO, compressed data, several files)
// is read in order during the turn. `options` are settled (threads 1 to 64,
// sizes set); `kinds` may be null (no name rules).
class ParallelRead {
public:
    ParallelRead(LogSource& source, PositionalLog* whole, const LogReadOptions& options, NameKinds* kinds,
                 LogMerge& merge);
    ~ParallelRead();
    ParallelRead(const ParallelRead&) = delete;
    ParallelRead& operator=(const ParallelRead&) = delete;

    // Reads the whole log into the merge; false when a read error or damaged
    // data ended it (its line is on standard error) or the merge could not
    // keep a chunk's messages.
    bool run();

private:
    // One chunk on its way: being split, split, merged. The chunk's bytes are
    // the splitting thread's own; only its result waits here for the merge.
    struct Job {
        enum State { kFree, kBusy, kDone };
        ChunkResult result;
        std::exception_ptr error;
        bool last = false;  // the log ends with this chunk (a file that shrank)
        State state = kFree;
    };

    bool runAlone();
    void work(ChunkTools& tools);

    ChunkReader reader_;
    std::optional<PositionalChunks> ranges_;  // a log that is one regular file
    size_t blockBytes_;
    bool keepSpellings_;
    bool capture_;  // the frag lines kept as written, for the archive
    NameKinds* kinds_;
    LogMerge& merge_;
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

}  // namespace zedo
