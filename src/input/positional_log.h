// A log that is one plain regular file, read at any offset by any thread, so
// that the chunks of the log can be read side by side.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zedo {

class PositionalLog {
public:
    // The file `name`, opened, when it is a regular file whose data is not
    // compressed; null for anything else (a pipe, a FIFO, a compressed file,
    // a file that cannot be opened or read): the log source reads those in
    // order and reports what fails.
    static std::unique_ptr<PositionalLog> open(const std::string& name);
    ~PositionalLog();
    PositionalLog(const PositionalLog&) = delete;
    PositionalLog& operator=(const PositionalLog&) = delete;

    // The file's size when it was opened: the log is read up to there.
    std::uint64_t size() const { return size_; }

    // Reads the bytes [offset, offset + size) of the file into `buffer`;
    // returns how many, fewer only where the file ends before (it has shrunk
    // since it was opened). Safe on any thread. Throws LogReadError on a read
    // error, after its line on standard error ("zedostats: FILE: cannot
    // read: REASON"), which is written once however many reads fail.
    size_t readAt(char* buffer, size_t size, std::uint64_t offset);

    // Once the log is read: a file that became shorter than what was to be
    // read (truncated while it was read, as when a log is rotated by copying
    // and truncating it), or that is no longer the file at its name, is told
    // once on standard error, as the log source tells it of a file it reads.
    void checkEnd() const;

private:
    PositionalLog(std::string name, int fd, std::uint64_t size, dev_t device, ino_t inode)
        : name_(std::move(name)), fd_(fd), size_(size), device_(device), inode_(inode) {}

    std::string name_;
    int fd_;
    std::uint64_t size_;
    dev_t device_;
    ino_t inode_;
    std::atomic<bool> reported_{false};
    std::atomic<std::uint64_t> end_{UINT64_MAX};  // where a read found the file ended early
};

}  // namespace zedo
