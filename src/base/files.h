// Files: a stdio file closed by its owner, the one open for reading that
// never waits on a FIFO or a device, the one write loop, and folder names.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace zedo {

// A stdio file that is closed when its owner goes.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The kinds of file that openForReading accepts.
enum class ReadKinds {
    kRegular,        // regular files only
    kRegularOrFifo,  // also FIFOs and pipes, read as they come
};

// What openForReading found.
struct OpenedFile {
    int fd = -1;            // open (close-on-exec, reads block) when the file was accepted; the caller closes it
    int error = 0;          // the errno of the open (atOpen) or of what followed it
    bool atOpen = false;    // `error` is the open's: the file could not be opened at all
    struct stat status {};  // of the file opened, also when its kind was refused
    bool accepted() const { return fd >= 0; }
};

// Opens `name` for reading without waiting on it: a device or a FIFO could
// block the open or never end, so the open does not block, and a file of a
// kind not accepted (a folder, a device, ...) is closed again and refused,
// with its status kept. An accepted FIFO is opened waiting for its writer.
OpenedFile openForReading(const std::string& name, ReadKinds kinds = ReadKinds::kRegular);

// Writes the `size` bytes of `data` to `fd`, again after an interrupted or
// partial write. Returns the bytes written: `size`, or fewer when a write
// failed, its errno then in `*err` (EIO for a write that wrote nothing).
// Safe to call in a signal handler.
size_t writeAll(int fd, const char* data, size_t size, int* err = nullptr);

// The folder part of a file name: "." without a '/', "/" for a file at the root.
std::string folderOf(const std::string& file);

}  // namespace zedo
