// Reading a stream ahead on a thread of its own.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "input/decoders.h"

namespace zedo {

namespace {

// Reads the inner stream on a second thread and hands its bytes over in blocks. The thread appends
// filled blocks to `full_`; read() copies out of `current_` and, once that is used up, takes the
// next block through next(), which gives the old one back for reuse. One mutex guards the queue,
// the spare blocks and the flags, and one condition variable wakes either side.
class ReadAhead : public ByteInput {
public:
    explicit ReadAhead(std::unique_ptr<ByteInput> inner) : inner_(std::move(inner)) {
        // Started in the body, when the members declared after `thread_` exist too; work() uses
        // the mutex at once.
        thread_ = std::thread([this] { work(); });
    }
    ~ReadAhead() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        // An inner read under way has to return first, so this can wait as long as that read does.
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    size_t read(char* buffer, size_t size) override {
        if (pos_ == current_.size()) {
            if (!next()) return 0;
        }
        const size_t n = std::min(size, current_.size() - pos_);
        std::memcpy(buffer, current_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    // The next block in `current_`; false at the end. Rethrows the error of
    // the reading thread once the blocks before it are handed out.
    bool next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty() || ended_; });
        if (full_.empty()) {
            // Throws a copy and keeps `error_`, so a further read fails the same way.
            if (error_) throw *error_;
            return false;
        }
        spare_.push_back(std::move(current_));
        current_ = std::move(full_.front());
        full_.pop_front();
        pos_ = 0;
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    void work() {
        for (;;) {
            std::vector<char> block;
            {
                std::unique_lock lock(mutex_);
                // Reading starts with at most 2 blocks queued: those, the one being filled and the
                // one being handed out make 4.
                changed_.wait(lock, [&] { return stop_ || full_.size() + 1 < kReadAheadBlocks; });
                if (stop_) return;
                if (!spare_.empty()) {
                    block = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            std::optional<InputError> error;
            size_t got = 0;
            try {
                // Inside the try because the allocation can fail; an exception that left the
                // thread's function would end the program.
                block.resize(kReadAheadBlock);
                got = inner_->read(block.data(), block.size());
            } catch (const InputError& e) {
                error = e;
            } catch (...) {
                error = InputError{"cannot read", kInputOutOfMemory};
            }
            block.resize(got);
            {
                std::lock_guard lock(mutex_);
                if (got > 0) full_.push_back(std::move(block));
                if (got == 0 || error) {
                    ended_ = true;
                    // An optional moved from still counts as holding a value, so the test after
                    // the lock sees the error.
                    error_ = std::move(error);
                }
            }
            changed_.notify_all();
            if (got == 0 || error) return;
        }
    }

    std::unique_ptr<ByteInput> inner_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<char>> full_;    // blocks read, in order
    std::vector<std::vector<char>> spare_;  // blocks handed out, for reuse
    std::optional<InputError> error_;
    bool ended_ = false;
    bool stop_ = false;
    // the block being handed out (reader side only)
    std::vector<char> current_;
    size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<ByteInput> readAhead(std::unique_ptr<ByteInput> inner) {
    return std::make_unique<ReadAhead>(std::move(inner));
}

}  // namespace zedo
