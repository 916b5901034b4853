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
};

// Reads `files` and finds their new bytes against `sources`. A file that
// cannot be opened prints the log's open error and throws Fatal{1}; a read
// error or damaged data prints "Error during log read..." after its line on
// standard error and throws Fatal{1}.
NewBytes findNewBytes(const std::vector<std::string>& files, std::vector<KnownSource> sources, int threads);

}  // namespace zedo
