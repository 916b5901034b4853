// The log files of a run, read one after the other as one stream of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zedo {

// Thrown by LogSource::read after its line on standard error: a read error or
// damaged data. The reader prints what it has to print before the damage and
// "Error during log read...".
struct LogReadError {};

// The part of a log file that a run reads: the bytes from `from` up to `to`
// (the whole file by default).
struct ByteRange {
    std::uint64_t from = 0;
    std::uint64_t to = UINT64_MAX;
};

// Reads the log files in the order given as if they were one file, except
// that the end of a file always ends its last line: a file (but the last)
// whose last line has no line end gets one, unless that line's length is a
// multiple of 254 (its last piece has ended already). A regular file is read
// up to the size it had when it was opened, so a log that grows while it is
// read gives the bytes of one size; one that is found shorter at its end than
// what was read, or no longer at its name, gets a warning on standard error
// and the run goes on with what was read. A pipe or FIFO is read once, to its
// end; a FIFO without a writer is waited for, with a line on standard error
// after 10 s. Any other kind of file (a device, a folder) is a read error. A file that starts with the magic bytes
// of gzip, zstd, bzip2 or xz is decompressed while it is read, whatever its
// name; damaged or truncated data is a read error.
class LogSource {
public:
    // Checks every file, in order and one at a time, by opening and closing
    // it (a FIFO is only checked to exist, so nothing blocks). On the first
    // that cannot be opened, prints "Can't >>open<< your log file...\n  <%s>\n"
    // and throws Fatal{1}. `threads` are the run's threads: with more than
    // one, a compressed file is decompressed on a thread of its own.
    LogSource(std::vector<std::string> files, int threads);
    ~LogSource();
    LogSource(const LogSource&) = delete;
    LogSource& operator=(const LogSource&) = delete;

    // Reads at most `size` bytes of the stream into `buffer`; returns how many
    // (fewer than asked is no sign of the end), 0 only at the end of the last
    // file. Throws LogReadError on a read error or damaged data, once its line
    // on standard error ("zedostats: FILE: WHAT: REASON") is written; every
    // read after that throws LogReadError again, without a line.
    size_t read(char* buffer, size_t size);

    // Reads only the range of each file (by position in files(); a file
    // without one is read whole), before the first read. A file that ends
    // before the end of its range has changed since its range was found: a
    // read error ("changed while it was read").
    void setRanges(std::vector<ByteRange> ranges) { ranges_ = std::move(ranges); }

    // The files, as given.
    const std::vector<std::string>& files() const { return files_; }
    // Offset in the stream of the first byte of each file opened so far.
    const std::vector<std::uint64_t>& fileStarts() const { return starts_; }
    // Bytes of the stream handed out so far.
    std::uint64_t offset() const { return offset_; }

    class Input;  // one open file

private:
    bool openNext();
    size_t readStream(char* buffer, size_t size);

    std::vector<std::string> files_;
    int threads_;
    std::vector<std::uint64_t> starts_;
    std::unique_ptr<Input> input_;
    size_t next_ = 0;
    std::uint64_t offset_ = 0;
    std::uint64_t sinceNewline_ = 0;  // bytes handed out since the last line end
    bool owesNewline_ = false;        // a file just ended inside a line
    bool failed_ = false;             // a read error was reported
    std::vector<ByteRange> ranges_;
    std::uint64_t fileLeft_ = UINT64_MAX;  // bytes of the open file's range still to read
};

}  // namespace zedo
