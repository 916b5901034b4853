// One chunk of the log: pieces, messages, records and the chunk's names.
#include "reader/chunk_split.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "base/strings.h"
#include "model/log_format.h"
#include "model/records.h"
#include "reader/log_messages.h"

namespace zedo {

namespace {

// Record arrays of at least this size are mapped.
constexpr size_t kMappedBytes = size_t{1} << 20;

}  // namespace

RecordArray::RecordArray(size_t capacity) {
    if (capacity == 0) return;
    bytes_ = capacity * sizeof(fragLine);
    // Small arrays come from the heap; large ones are mapped, so that the
    // pages of the capacity not used are never touched and go back whole.
    void* p = nullptr;
    if (bytes_ < kMappedBytes) {
        p = std::malloc(bytes_);
        if (!p) throw std::bad_alloc();
    } else {
        p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            bytes_ = 0;
            throw std::bad_alloc();
        }
    }
    data_ = static_cast<fragLine*>(p);
}

RecordArray::~RecordArray() {
    if (!data_) return;
    if (bytes_ < kMappedBytes) {
        std::free(data_);
    } else {
        ::munmap(data_, bytes_);
    }
}

namespace {

// Empties `out` for a chunk of `bytes` bytes split with `tools`. The
// records' memory of the chunk before is used again when it is large enough:
// its pages are in place already.
void startResult(ChunkResult& out, size_t bytes, ChunkTools& tools) {
    RecordArray records = std::move(out.records);
    out = ChunkResult{};
    const size_t most = bytes / kShortestFragLine + 1;
    records.clear();
    if (records.capacity() < most) records = RecordArray(most);
    out.records = std::move(records);
    out.bytes = bytes;
    out.worker = tools.worker;
    tools.players.startChunk();
}

// The chunk's counts and names once its pieces are done.
void finishResult(ChunkResult& out, std::uint64_t lines, ChunkPlayers& players, ChunkMaps& maps,
                  ChunkSpellings& spellings) {
    out.lines = lines;
    out.players = players.take();
    out.maps = maps.take();
    out.spellings = spellings.take();
}

}  // namespace

void splitChunk(const Chunk& chunk, ChunkTools& tools, ChunkResult& out) {
    startResult(out, chunk.size(), tools);
    ChunkPlayers& players = tools.players;
    ChunkMaps maps;
    ChunkSpellings& spellings = tools.spellings;
    if (tools.keepSpellings) spellings.startChunk();
    RipNames names;
    RipErrors errors;
    std::uint64_t pieces = 0;
    size_t nextFile = 0;
    int kept = 0;
    auto markFiles = [&](size_t upTo) {
        while (nextFile < chunk.fileStarts.size() && chunk.fileStarts[nextFile].first <= upTo) {
            out.fileMarks.emplace_back(out.records.size(), chunk.fileStarts[nextFile].second);
            ++nextFile;
        }
    };
    const std::uint64_t plain = tools.scanner.run(chunk.data(), chunk.size(), [&](const Piece& p) {
        ++pieces;
        if (!p.tagged) return;
        if (p.slashes != kFragSlashes) {
            addMessage(out.pass1, MessageHeader::kSlashErr1, 0, 0, p.text);
            addMessage(out.pass2, MessageHeader::kSlashErr2, 0, 0, p.text);
            return;
        }
        markFiles(p.at);
        fragLine& fl = out.records.push();
        errors.count = 0;
        if (p.hasPositions) {
            ripLogline(p.text, p.slash, fl, names, kept, tools.lookup, &errors);
        } else {
            ripLogline(p.text, fl, names, kept, tools.lookup, &errors);
        }
        // The archive keeps every valid line, whatever the name rules say.
        if (tools.capture) out.captured.add(fl, names.map, names.victim, names.killer);
        // Names equal in upper case have one entry, so a line whose two
        // names share a number is a suicide; the victim is numbered first.
        const int victim = players.entry(names.victim);
        const int killer = players.entry(names.killer);
        if (players.ignored(victim) || players.ignored(killer)) {
            out.records.pop();
            ++out.ignored;
            return;
        }
        fl.victim = players.player(victim, names.victim);
        fl.killer = players.player(killer, names.killer);
        fl.map = maps.number(names.map);
        if (tools.keepSpellings) {
            // a suicide's killer is the victim, spelled as the victim
            spellings.note(out.records.size() - 1, fl.victim, names.victim);
            if (fl.killer != fl.victim) spellings.note(out.records.size() - 1, fl.killer, names.killer);
        }
        for (int i = 0; i < errors.count; ++i) {
            const auto& [table, field] = errors.entries[static_cast<size_t>(i)];
            addMessage(out.pass2, MessageHeader::kRip, table, kept, upperCopy(field));
        }
        ++kept;
    });
    markFiles(SIZE_MAX);
    finishResult(out, pieces + plain, players, maps, spellings);
}

}  // namespace zedo
