// The read of the log on the run's threads: the turns at the next chunk, the
// window of chunks on their way, the merge in log order.
#include "reader/parallel_read.h"

#include <algorithm>
#include <system_error>

namespace zedo {

namespace {

// Chunks on their way at once with several threads: enough that a slow chunk
// does not keep the other threads waiting for its merge (16 read as fast as
// 32 on 8 threads, with some 5 MiB less held by the results in flight).
constexpr size_t kWindow = 16;
// Bytes of the records' room a thread makes present once it has split a
// chunk (whose records take some 350 KiB).
constexpr size_t kPagesAhead = size_t{1} << 20;

}  // namespace

ParallelRead::ParallelRead(LogSource& source, PositionalLog* whole, const LogReadOptions& options, NameKinds* kinds,
                           LogMerge& merge)
    : reader_(source, options.chunkBytes),
      blockBytes_(options.blockBytes),
      keepSpellings_(options.keepSpellings),
      capture_(options.sink != nullptr),
      kinds_(kinds),
      merge_(merge),
      jobs_(options.threads == 1 ? 1 : std::max(kWindow, static_cast<size_t>(options.threads) + 2)) {
    if (whole && options.threads > 1) ranges_.emplace(*whole, options.chunkBytes);
    if (options.threads > 1) {
        // Each thread's tools first: running out of memory here stops the
        // read before any thread has started.
        for (int i = 0; i < options.threads; ++i) {
            tools_.push_back(std::make_unique<ChunkTools>(blockBytes_, kinds_, i));
            tools_.back()->keepSpellings = keepSpellings_;
            tools_.back()->capture = capture_;
        }
        try {
            for (int i = 0; i < options.threads; ++i) workers_.emplace_back([this, i] { work(*tools_[i]); });
        } catch (const std::system_error&) {
            // No more threads to be had (a process or an address-space
            // limit): those started do the work, or this thread alone.
        }
    }
}

ParallelRead::~ParallelRead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    readCv_.notify_all();
    for (std::thread& t : workers_) t.join();
}

bool ParallelRead::run() {
    if (workers_.empty()) return runAlone();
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
        if (!merge_.add(next.result)) return false;
        if (next.last) break;
        lock.lock();
        next.state = Job::kFree;
        mergeSeq_ = mergeSeq + 1;
        readCv_.notify_all();
    }
    return !reader_.failed();
}

// The calling thread alone: each chunk read, split and merged in turn.
bool ParallelRead::runAlone() {
    ChunkTools tools(blockBytes_, kinds_, 0);
    tools.keepSpellings = keepSpellings_;
    tools.capture = capture_;
    Chunk chunk;
    Job& job = jobs_[0];
    while (reader_.next(chunk)) {
        splitChunk(chunk, tools, job.result);
        if (!merge_.add(job.result)) return false;
    }
    return !reader_.failed();
}

// A scanning thread: finds the next chunk (or reads it, in order) when it is
// its turn and a slot is free, then reads it if it is not read yet and
// splits it.
void ParallelRead::work(ChunkTools& tools) {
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
                // more than the records of a chunk: the pages stay ahead of the merge
                merge_.pagesAhead().advance(kPagesAhead);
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

}  // namespace zedo
