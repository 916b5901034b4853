// The archive's lines as chunks for the reader, and the run's new segment.
#include "archive/archive_chunks.h"

#include "model/records.h"

namespace zedo {

bool ArchiveChunks::next(ChunkTools& tools, ChunkResult& out) {
    for (;;) {
        if (!blocks_) {
            if (segment_ >= store_.index().segments.size()) return false;
            bytes_ = store_.segment(segment_);
            const ArchiveRead check = checkArchiveFile(bytes_, ArchiveFileKind::kSegment);
            if (!check.ok()) store_.fault(store_.index().segments[segment_].file, archiveFaultText(check.fault));
            blocks_.emplace(bytes_, check.version);
        }
        ArchiveRead r;
        switch (blocks_->next(r)) {
            case archive_detail::SegmentBlocks::Next::kNames:
                names_.insert(names_.end(), blocks_->names().begin(), blocks_->names().end());
                continue;
            case archive_detail::SegmentBlocks::Next::kLines: fill(blocks_->lines(), tools, out); return true;
            case archive_detail::SegmentBlocks::Next::kEnd: {
                // The segment's other pieces, as a chunk without frag lines.
                const std::uint64_t others = blocks_->otherPieces();
                blocks_.reset();
                std::string().swap(bytes_);
                ++segment_;
                fill({}, tools, out);
                out.lines = others;
                return true;
            }
            case archive_detail::SegmentBlocks::Next::kFault: {
                store_.fault(store_.index().segments[segment_].file,
                             std::string(archiveFaultText(r.fault)) + " (" + r.detail + ")");
            }
        }
    }
}

void ArchiveChunks::fill(const std::vector<ArchivedLine>& lines, ChunkTools& tools, ChunkResult& out) {
    RecordArray records = std::move(out.records);
    out = ChunkResult{};
    records.clear();
    if (records.capacity() < lines.size()) records = RecordArray(lines.size());
    out.records = std::move(records);
    out.lines = lines.size();
    out.worker = tools.worker;
    ChunkPlayers& players = tools.players;
    players.startChunk();
    // Each archive name's entry in the players, looked up once for as long
    // as their numbering lasts.
    if (players.nameCount() == 0) entries_.clear();
    entries_.resize(names_.size(), -1);
    auto entryOf = [&](std::uint32_t name) {
        int& e = entries_[name];
        if (e < 0) e = players.entry(names_[name]);
        return e;
    };
    ChunkMaps maps;
    ChunkSpellings spellings;
    for (const ArchivedLine& l : lines) {
        const std::string& victimName = names_[l.victim];
        const std::string& killerName = names_[l.killer];
        // As the splitter does: names equal in upper case are one entry (a
        // suicide), the victim numbered first; a line of an ignored name is
        // left out.
        const int victim = entryOf(l.victim);
        const int killer = entryOf(l.killer);
        if (players.ignored(victim) || players.ignored(killer)) {
            ++out.ignored;
            continue;
        }
        fragLine& fl = out.records.push();
        fl.date = l.date;
        fl.time = l.time;
        fl.dmgType = l.dmgType;
        fl.victimWeap = l.victimWeap;
        fl.killerWeap = l.killerWeap;
        fl.victimAlt = l.victimAlt;
        fl.killerAlt = l.killerAlt;
        fl.victim = players.player(victim, victimName);
        fl.killer = players.player(killer, killerName);
        fl.map = maps.number(names_[l.map]);
        if (tools.keepSpellings) {
            spellings.note(out.records.size() - 1, fl.victim, victimName);
            if (fl.killer != fl.victim) spellings.note(out.records.size() - 1, fl.killer, killerName);
        }
    }
    out.players = players.take();
    out.maps = maps.take();
    out.spellings = spellings.take();
}

void SegmentBuilder::start() {
    started_ = true;
    // The archive's names are distinct (each segment brings only new ones);
    // were two the same, both numbers would stay valid.
    for (size_t k = 0; k < archiveNames_.size(); ++k) {
        bool added = false;
        table_.find(archiveNames_[k], added);
        if (added) entryName_.push_back(static_cast<std::uint32_t>(k));
    }
    count_ = archiveNames_.size();
    writer_ = std::make_unique<SegmentWriter>(static_cast<std::uint32_t>(count_));
}

void SegmentBuilder::take(const LineCapture& capture, std::uint64_t pieces) {
    if (!started_) start();
    pieces_ += pieces;
    numbers_.clear();
    for (const std::string& text : capture.texts()) {
        bool added = false;
        const std::uint32_t entry = table_.find(text, added);
        if (added) {
            pendingNames_.push_back(text);
            entryName_.push_back(static_cast<std::uint32_t>(count_++));
        }
        numbers_.push_back(entryName_[entry]);
    }
    for (const CapturedLine& c : capture.lines()) {
        ArchivedLine& l = pendingLines_.emplace_back();
        l.date = c.date;
        l.time = c.time;
        l.map = numbers_[c.map];
        l.victim = numbers_[c.victim];
        l.killer = numbers_[c.killer];
        l.dmgType = c.dmgType;
        l.victimWeap = c.victimWeap;
        l.killerWeap = c.killerWeap;
        l.victimAlt = (c.flags & 1) != 0;
        l.killerAlt = (c.flags & 2) != 0;
    }
    lines_ += capture.lines().size();
    if (pendingLines_.size() >= 65536) flush();
}

void SegmentBuilder::flush() {
    writer_->names(pendingNames_.data(), pendingNames_.size());
    writer_->lines(pendingLines_.data(), pendingLines_.size());
    pendingNames_.clear();
    pendingLines_.clear();
}

std::string SegmentBuilder::finish() {
    if (!started_) start();
    flush();
    return writer_->finish(pieces_ - lines_);
}

}  // namespace zedo
