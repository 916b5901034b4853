// The archive's frag lines handed to the log reader as chunks already split,
// block by block in the order read, before the new lines of the logs; and
// the new lines the reader captured, made into the run's new segment.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_store.h"
#include "reader/chunk_prologue.h"
#include "reader/line_capture.h"
#include "reader/name_table.h"

namespace zedo {

// The archive's segments, one block at a time. The names of the archive are
// kept as they come (ArchiveNames), for the new segment.
class ArchiveChunks : public ChunkPrologue {
public:
    explicit ArchiveChunks(const ArchiveStore& store) : store_(store) {}
    // A segment that cannot be decoded writes its line and throws Fatal{1}.
    bool next(ChunkTools& tools, ChunkResult& out) override;
    // Every name of the archive, by number, once next() has returned false.
    const std::vector<std::string>& names() const { return names_; }

private:
    void fill(const std::vector<ArchivedLine>& lines, ChunkTools& tools, ChunkResult& out);

    const ArchiveStore& store_;
    size_t segment_ = 0;
    std::string bytes_;
    std::optional<archive_detail::SegmentBlocks> blocks_;
    std::vector<std::string> names_;
    std::vector<int> entries_;  // per name: its entry in the tools' players, -1 not yet
};

// The run's new frag lines, as the reader captured them, made into a
// segment: their names numbered on from the archive's.
class SegmentBuilder : public LineSink {
public:
    // `names`: the archive's names, complete when the first lines come.
    explicit SegmentBuilder(const std::vector<std::string>& names) : archiveNames_(names) {}
    void take(const LineCapture& lines, std::uint64_t pieces) override;

    // Frag lines and pieces taken.
    std::uint64_t lines() const { return lines_; }
    std::uint64_t pieces() const { return pieces_; }
    std::uint32_t newNames() const { return static_cast<std::uint32_t>(count_ - archiveNames_.size()); }
    // The segment's bytes.
    std::string finish();

private:
    void start();
    void flush();

    const std::vector<std::string>& archiveNames_;
    bool started_ = false;
    NameTable<false> table_;                // every name: the archive's, then the new ones
    std::vector<std::uint32_t> entryName_;  // table_'s entries -> name numbers
    size_t count_ = 0;                      // names: the archive's and the new ones
    std::vector<std::string> pendingNames_;
    std::vector<ArchivedLine> pendingLines_;
    std::vector<std::uint32_t> numbers_;  // a chunk's texts -> names
    std::unique_ptr<SegmentWriter> writer_;
    std::uint64_t lines_ = 0;
    std::uint64_t pieces_ = 0;
};

}  // namespace zedo
