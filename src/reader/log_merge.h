// The merge of the chunks' results in log order: the console messages of
// the counting pass printed, the names given the log's numbers, the records
// put into the log's records (with the room they take planned once), the
// messages of the splitting pass kept for later, the file order and the
// UTF-8 names looked at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_pages.h"
#include "model/records.h"
#include "reader/chunk_split.h"
#include "reader/file_order.h"
#include "reader/line_capture.h"
#include "reader/log_messages.h"
#include "reader/name_spellings.h"
#include "reader/name_table.h"
#include "reader/utf8_names.h"

namespace zedo {

// A count as the records' counters hold it: at most INT32_MAX.
inline int clampToInt(std::uint64_t v) { return v < INT32_MAX ? static_cast<int>(v) : INT32_MAX; }

// Merges the chunks of a read into g (names, spellings, frag lines). With
// more than one thread, the records get the log's numbers of their names
// only after the log is read (finish), on all threads: the merge, which keeps
// the splitting threads waiting when it falls behind, then only numbers a
// chunk's names and copies its records. `rules` are the ignore and alias
// settings, or null where there are none. Holds references to g and `files`,
// which must outlive it.
class LogMerge {
public:
    LogMerge(glblInfo& g, const NameRules* rules, const std::vector<std::string>& files, size_t messageBudget,
             int threads);
    LogMerge(const LogMerge&) = delete;
    LogMerge& operator=(const LogMerge&) = delete;

    // Takes the next chunk's result: prints its counting-pass messages,
    // numbers its names, appends its records (with the log's numbers of their
    // names, or with the chunk's and the numbers kept for finish) and keeps
    // its splitting-pass messages. The chunk's records are left empty, their
    // memory kept for the next chunk. False when its messages could not be
    // kept (the read must end).
    bool add(ChunkResult& r);

    // Puts the records kept apart after the others, then gives every record
    // still holding its chunk's numbers the log's numbers of its names, the
    // chunks shared out over the run's threads.
    void finish();

    // The chunks that follow are the archive's, `lines` frag lines at most,
    // and the log's after them bring `bytes` bytes: the room of the records
    // is taken at once for both (a frag line takes at least the shortest
    // line's bytes). Their names were looked at when they were first read.
    // With `place`, the archive's records are put in their room by the
    // chunks' own threads: the room of its `lines` records is returned, and
    // each chunk then tells how many of them it put in order (`placed`).
    fragLine* startArchive(std::uint64_t lines, std::uint64_t bytes, bool place);
    // The chunks that follow are the log's; their captured lines go to
    // `sink` (null: nowhere).
    void startLog(LineSink* sink);

    // The pages of the records' room not written yet, which a splitting
    // thread makes present a piece at a time when it has split a chunk: else
    // the merge, which sets the pace of a read on threads, takes a page fault
    // for every 4 KiB of records it copies in.
    PagesAhead& pagesAhead() { return ahead_; }

    // Pieces, frag lines and ignored frag lines merged so far.
    std::uint64_t lines() const { return lines_; }
    std::uint64_t frags() const { return frags_; }
    std::uint64_t ignored() const { return ignored_; }
    // The splitting pass's messages of the log, in log order.
    MessageLog& messages() { return messages_; }
    // The first name that looks like UTF-8.
    const Utf8Names& utf8() const { return utf8_; }

private:
    std::vector<fragLine>& roomFor(size_t more, std::uint64_t bytes);
    std::shared_ptr<std::vector<int>>& threadPlayers(int worker);
    void renumberLater(size_t part, size_t parts);

    LogNames names_;
    const std::vector<std::string>& plNames_;  // the log's names so far
    const std::vector<std::string>& mapNames_;
    MessageLog messages_;
    LogSpellings spellings_;
    FileOrder order_;
    Utf8Names utf8_;
    std::vector<fragLine>& out_;
    std::uint64_t logBytes_;       // the size of the log's regular files
    std::uint64_t slack_;          // line ends the log source may add between files
    std::uint64_t bytesSeen_ = 0;  // bytes of the chunks merged
    // The log's numbers of the players of each splitting thread, for as long
    // as the thread's numbering lasts.
    std::vector<std::shared_ptr<std::vector<int>>> threadPlayers_;
    std::vector<int> maps_;  // the log's numbers of the chunk's maps
    int threads_;
    // the records still holding their thread's and chunk's numbers: the
    // records [first, first + count), the log's numbers of the thread's
    // players and of the chunk's maps
    struct Numbers {
        size_t first = 0;
        size_t count = 0;
        std::shared_ptr<const std::vector<int>> players;
        std::vector<int> maps;
    };
    std::vector<Numbers> later_;
    // records past the room of the regular files, in blocks of this many
    static constexpr size_t kBlockRecords = size_t{1} << 16;
    std::vector<std::vector<fragLine>> apart_;
    size_t kept_ = 0;  // records kept, in out_ and apart_
    std::uint64_t lines_ = 0;
    std::uint64_t frags_ = 0;
    std::uint64_t ignored_ = 0;
    LineSink* sink_ = nullptr;
    bool inLog_ = true;                           // false while the archive's chunks come
    bool placing_ = false;                        // the archive's records are put in place by its chunks
    std::unique_ptr<PagePopulation> populating_;  // the archive's records' pages
    PagesAhead ahead_{kRoomAhead};                // the log's records' room
    // pages of the room made present past the last record at most: a few
    // chunks' records
    static constexpr size_t kRoomAhead = size_t{4} << 20;
};

}  // namespace zedo
