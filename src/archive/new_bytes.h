// Which bytes of a run's log files the archive lacks: each file read whole
// (decompressed), in the order given, and matched by its content against
// the sources the archive knows, which are brought up to date file by file.
#pragma once

#include <string>
#include <vector>

#include "archive/log_identity.h"
#include "input/log_source.h"

namespace zedo {

struct NewBytes {
    std::vector<std::string> files;  // the files that add bytes, in the order given
    std::vector<ByteRange> ranges;   // the new bytes of each (complete lines only)
    SourceTable sources;             // the archive's sources with these taken
    std::vector<SeenFile> seen;      // the compressed files read, these among them
    bool seenChanged = false;        // a compressed file was read that was not seen before
};

// Reads `files` and finds their new bytes against `sources`; a compressed
// file among `seen` (read by an earlier run) is not decoded again. A file that
// cannot be opened prints the log's open error and throws Fatal{1}; a read
// error or damaged data prints "Error during log read..." after its line on
// standard error and throws Fatal{1}.
NewBytes findNewBytes(const std::vector<std::string>& files, std::vector<KnownSource> sources,
                      std::vector<SeenFile> seen, int threads);

}  // namespace zedo
