// The log reader: the log files read once, as one log, into the records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "input/log_source.h"
#include "model/records.h"

namespace zedo {

// How the log is read; 0 takes the default.
struct LogReadOptions {
    // Threads that scan, at most 64 (the run's thread count; 0 or 1: the
    // calling thread alone). With more than one, a compressed log is also
    // decompressed on a thread of its own.
    int threads = 1;
    // Bytes read at a time (at least 512; default 2 MiB).
    size_t chunkBytes = 0;
    // Bytes scanned at a time (at least 512; default 64 KiB).
    size_t blockBytes = 0;
    // Message bytes kept in memory before they go to a temporary file
    // (default 64 MiB).
    size_t messageBudget = 0;
    // Keep every change of a player's spelling (g.spellingChanges): on when
    // periods are set, which name their players as spelled there.
    bool keepSpellings = false;
    // The ignore and alias settings of zo.cfg; none: every name as it is.
    const NameRules* nameRules = nullptr;

    // ---- a run with an archive ----
    // The files to read and the part of each (instead of the path set's
    // files, whole); null: the path set's. The path set's files still name
    // the log in the console's messages.
    const std::vector<std::string>* files = nullptr;
    std::vector<ByteRange> ranges;
    // Chunks merged before the log's own (the archive's lines); null: none.
    class ChunkPrologue* prologue = nullptr;
    // Gets the log's frag lines as they were written, chunk by chunk in log
    // order (for the archive); null: none.
    class LineSink* sink = nullptr;
};

// Reads the log files of paths (logFiles, or logFile alone) once, as one log,
// into g (frag lines, names, counts, first and last frag, uptime), printing
// the Parse and Step 3 lines, on the calling thread alone. Fatal errors print
// their message and throw Fatal{1}.
void readLOGparse(pathSet& paths, glblInfo& g);
// The same with the run's threads and the reading tuned (tests and
// benchmarks).
void readLOGparse(pathSet& paths, glblInfo& g, const LogReadOptions& options);

}  // namespace zedo
