// The archive's frag lines handed to the log reader as chunks already split,
// block by block in the order read, before the new lines of the logs; and
// the new lines the reader captured, made into the run's new segment.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_store.h"
#include "reader/chunk_prologue.h"
#include "reader/line_capture.h"
#include "reader/name_table.h"

namespace zedo {

// The archive's segments, one block of lines at a time, in the order read.
// The blocks are decoded and their players numbered on the threads whose
// tools start() hands over, a few blocks ahead of the merge.
class ArchiveChunks : public ChunkPrologue {
public:
    // `store`'s segments are taken from it at start().
    explicit ArchiveChunks(ArchiveStore& store) : store_(store) {}
    ~ArchiveChunks() override;
    ArchiveChunks(const ArchiveChunks&) = delete;
    ArchiveChunks& operator=(const ArchiveChunks&) = delete;

    // Reads every segment, their names and where their blocks are. A
    // segment that cannot be read writes its line and throws Fatal{1}.
    void start(const std::vector<ChunkTools*>& tools) override;
    void begin(fragLine* room) override;
    // A block that cannot be decoded writes its line and throws Fatal{1}.
    bool next(ChunkResult& out) override;
    std::uint64_t lines() const override { return store_.lines(); }
    // Stops the threads and waits for them.
    void stop() override;
    // Every name of the archive, by number, once started (or empty).
    const std::vector<std::string>& names() const { return names_; }
    // Forgets the names, once nothing reads them.
    void dropNames() { std::vector<std::string>().swap(names_); }
    // `known` is called once start() has read every name, before the blocks
    // are decoded.
    void onNamesKnown(std::function<void()> known) { namesKnown_ = std::move(known); }

private:
    // A chunk to give: a block of lines, or a segment's other pieces.
    struct Item {
        size_t segment = 0;
        archive_detail::BlockRef block;
        std::uint32_t names = 0;   // the names known before the block
        std::int64_t lines = -1;   // the lines block's place among them, -1 for other pieces
        std::uint64_t first = 0;   // the archive's lines before the block
        std::uint64_t others = 0;  // the other pieces
    };
    struct Slot {
        ChunkResult result;
        bool done = false;
        bool failed = false;
    };
    void prepare(size_t k, const std::string& bytes, std::uint32_t version);
    // Decodes and numbers lines block `item` with tools `k` into `slot`.
    void make(const Item& item, size_t k, Slot& slot);
    // Tools `k`'s thread: the next lines block not begun, in order, into
    // its slot once the merge has taken the block that used it before.
    void work(size_t k);
    // Numbers the `count` lines of `lines` with tools `k` into `out`; false
    // when a line cannot be decoded.
    bool fill(archive_detail::LineColumns& lines, std::uint32_t count, std::uint64_t first, size_t k, ChunkResult& out);
    [[noreturn]] void fault(size_t segment, std::string_view what) const;

    ArchiveStore& store_;
    std::vector<std::string> segments_;
    std::vector<std::uint32_t> versions_;
    std::vector<Item> items_;
    std::vector<size_t> lineItems_;  // the items that are lines blocks, in order
    std::uint64_t blockLines_ = 0;   // the lines of every lines block
    fragLine* room_ = nullptr;       // where the records go, or null (begin)
    std::vector<std::string> names_;
    std::function<void()> namesKnown_;
    std::vector<ChunkTools*> tools_;
    // What the names of the archive are in one tools' numbering.
    struct NameCache {
        // each name's player in its players (>= 0), its entry e there with
        // no player yet (-e - 2), or -1: not met yet
        std::vector<int> known;
        std::vector<std::uint32_t> spelled;  // per player: the name last noted in the chunk
    };
    std::vector<NameCache> caches_;  // per tools
    std::vector<std::string> raws_;  // per tools: the bytes of the block it decodes

    size_t next_ = 0;     // the next item to give
    size_t claimed_ = 0;  // the lines blocks that a thread has begun
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t linesTaken_ = 0;  // lines blocks given
    bool go_ = false;        // every thread is started
    bool stop_ = false;
    int othersWorker_ = 0;  // the numbering of the chunks of other pieces
    std::vector<std::thread> threads_;
};

// The run's new frag lines, as the reader captured them, made into a
// segment: their names numbered on from the archive's.
class SegmentBuilder : public LineSink {
public:
    // `names`: the archive's names, complete when the first lines come. With
    // `threads` above 1 the segment's blocks are compressed on threads of
    // its own while the run goes on.
    SegmentBuilder(const std::vector<std::string>& names, int threads) : archiveNames_(names), threads_(threads) {}
    ~SegmentBuilder() override;
    SegmentBuilder(const SegmentBuilder&) = delete;
    SegmentBuilder& operator=(const SegmentBuilder&) = delete;
    // Once the archive's names are complete: with threads, its table of
    // names is made on a thread of its own meanwhile (a large archive's
    // names take a while), else at the first lines.
    void namesKnown();
    void take(const LineCapture& lines, std::uint64_t pieces) override;
    // Once the last lines are taken: the blocks not yet begun are begun
    // (finish() then only waits for them), and the table of names goes; the
    // archive's names are not read after it.
    void linesDone();

    // Frag lines and pieces taken.
    std::uint64_t lines() const { return lines_; }
    std::uint64_t pieces() const { return pieces_; }
    std::uint32_t newNames() const { return static_cast<std::uint32_t>(count_ - archiveCount_); }
    // The segment's bytes.
    std::string finish();

private:
    void start();
    // The table of the archive's names (start's part of it that may run on
    // a thread of its own).
    void tableOfNames();
    // Waits for the table made on its thread, if any.
    void joinTable();
    // Writes the pending names and lines: every line, or whole blocks.
    void flush(bool all);

    const std::vector<std::string>& archiveNames_;
    int threads_;
    bool started_ = false;
    std::thread tableThread_;               // making table_, from namesKnown() to the first lines
    bool tableBegun_ = false;               // on its thread
    bool tableMade_ = false;                // read once that thread is joined
    NameTable<false> table_;                // every name: the archive's, then the new ones
    std::vector<std::uint32_t> entryName_;  // table_'s entries -> name numbers
    size_t count_ = 0;                      // names: the archive's and the new ones
    size_t archiveCount_ = 0;               // the archive's names
    std::vector<std::string> pendingNames_;
    std::vector<size_t> pendingFirstUse_;  // each pending name's first line among the pending lines
    size_t namesDone_ = 0;                 // pending names written (while flushing)
    std::vector<ArchivedLine> pendingLines_;
    std::vector<std::uint32_t> numbers_;  // a chunk's texts -> names
    std::unique_ptr<SegmentWriter> writer_;
    std::uint64_t lines_ = 0;
    std::uint64_t pieces_ = 0;
};

}  // namespace zedo
