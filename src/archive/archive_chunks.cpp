// The archive's lines as chunks for the reader, and the run's new segment.
#include "archive/archive_chunks.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <unordered_map>

#include "model/records.h"

namespace zedo {

ArchiveChunks::~ArchiveChunks() { stop(); }

void ArchiveChunks::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    // Only the names are needed after the read: the memory of the blocks
    // goes before the statistics are made.
    std::vector<Slot>().swap(slots_);
    std::vector<std::string>().swap(raws_);
    std::vector<NameCache>().swap(caches_);
    std::vector<std::string>().swap(segments_);
}

void ArchiveChunks::fault(size_t segment, std::string_view what) const {
    store_.fault(store_.index().segments[segment].file, what);
}

void ArchiveChunks::prepare(size_t k, const std::string& bytes, std::uint32_t version) {
    std::vector<archive_detail::BlockRef> blocks;
    std::uint32_t firstName = 0;
    std::uint64_t others = 0;
    if (!archive_detail::listSegmentBlocks(bytes, version, blocks, firstName, others) || firstName != names_.size()) {
        fault(k, "the file's content is not valid (its blocks)");
    }
    std::vector<std::string> more;
    for (const archive_detail::BlockRef& b : blocks) {
        if (b.kind == archive_detail::BlockRef::kNames) {
            if (!archive_detail::decodeNamesBlock(bytes, b, version, more))
                fault(k, "the file's content is not valid (its names)");
            names_.insert(names_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        } else if (b.kind == archive_detail::BlockRef::kLines) {
            Item item;
            item.segment = k;
            item.block = b;
            item.names = static_cast<std::uint32_t>(names_.size());
            item.lines = static_cast<std::int64_t>(lineItems_.size());
            item.first = blockLines_;
            blockLines_ += b.count;
            lineItems_.push_back(items_.size());
            items_.push_back(item);
        }
    }
    Item rest;
    rest.segment = k;
    rest.others = others;
    items_.push_back(rest);
}

void ArchiveChunks::start(const std::vector<ChunkTools*>& tools) {
    tools_ = tools;
    const size_t count = store_.index().segments.size();
    for (size_t k = 0; k < count; ++k) {
        // checked whole by the store: the same bytes, by the index's hash
        segments_.push_back(store_.takeSegment(k));
        versions_.push_back(store_.segmentVersion(k));
        prepare(k, segments_.back(), versions_.back());
    }
    // The records' room is the index's count of lines.
    if (blockLines_ != store_.lines())
        store_.fault(kArchiveIndexName, "the file's count of frag lines is not that of the segments");
    if (namesKnown_) namesKnown_();
    // The other pieces go in chunks of a numbering of their own, with no
    // players.
    othersWorker_ = tools_.empty() ? 0 : tools_.back()->worker + 1;
    caches_.assign(tools_.size(), {});
    raws_.assign(tools_.size(), {});
    if (tools_.size() <= 1 || lineItems_.size() <= 1) {
        tools_.resize(std::min<size_t>(tools_.size(), 1));
        return;  // the blocks are made as they are given
    }
    slots_ = std::vector<Slot>(tools_.size() + 2);
    // Every thread is started before any begins: a thread that cannot be had
    // leaves the blocks to this one alone.
    try {
        for (size_t k = 0; k < tools_.size(); ++k) threads_.emplace_back([this, k] { work(k); });
    } catch (const std::system_error&) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        stop_ = false;
        tools_.resize(1);
        return;
    }
}

void ArchiveChunks::begin(fragLine* room) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        room_ = room;
        go_ = true;
    }
    changed_.notify_all();
}

void ArchiveChunks::make(const Item& item, size_t k, Slot& slot) {
    archive_detail::LineColumns lines;
    if (!archive_detail::openLinesBlock(segments_[item.segment], item.block, versions_[item.segment], item.names,
                                        raws_[k], lines) ||
        !fill(lines, item.block.count, item.first, k, slot.result)) {
        slot.failed = true;
    }
}

// A thread takes whichever block comes next, so that a slower thread or a
// larger block keeps no other thread waiting; each thread's blocks still go
// through its tools in the order of the merge.
void ArchiveChunks::work(size_t k) {
    for (;;) {
        size_t j = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] {
                return stop_ || claimed_ >= lineItems_.size() ||
                       (go_ && claimed_ < linesTaken_ + slots_.size() && !slots_[claimed_ % slots_.size()].done);
            });
            if (stop_ || claimed_ >= lineItems_.size()) return;
            j = claimed_++;
        }
        Slot& slot = slots_[j % slots_.size()];
        make(items_[lineItems_[j]], k, slot);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot.done = true;
        }
        changed_.notify_all();
    }
}

bool ArchiveChunks::next(ChunkResult& out) {
    if (next_ >= items_.size()) return false;
    const Item& item = items_[next_++];
    if (item.lines < 0) {
        // The segment's other pieces, as a chunk without frag lines.
        RecordArray records = std::move(out.records);
        out = ChunkResult{};
        records.clear();
        out.records = std::move(records);
        out.worker = othersWorker_;
        out.lines = item.others;
        // the segment's last chunk: its blocks are all made
        std::string().swap(segments_[item.segment]);
        return true;
    }
    const auto j = static_cast<size_t>(item.lines);
    if (threads_.empty()) {
        Slot slot;
        slot.result = std::move(out);
        make(item, 0, slot);
        out = std::move(slot.result);
        if (slot.failed) fault(item.segment, "the file's content is not valid (its frag lines)");
        return true;
    }
    Slot& slot = slots_[j % slots_.size()];
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.done; });
        if (slot.failed) {
            lock.unlock();
            fault(item.segment, "the file's content is not valid (its frag lines)");
        }
        std::swap(out, slot.result);
        slot.done = false;
        linesTaken_ = j + 1;
    }
    changed_.notify_all();
    return true;
}

bool ArchiveChunks::fill(archive_detail::LineColumns& lines, std::uint32_t count, std::uint64_t first, size_t k,
                         ChunkResult& out) {
    RecordArray records = std::move(out.records);
    out = ChunkResult{};
    records.clear();
    // The records go to their place in the room, or into the chunk.
    fragLine* const placed = room_ ? room_ + first : nullptr;
    if (!placed && records.capacity() < count) records = RecordArray(count);
    out.records = std::move(records);
    out.lines = count;
    if (placed) out.placed = count;
    ChunkTools& tools = *tools_[k];
    out.worker = tools.worker;
    ChunkPlayers& players = tools.players;
    players.startChunk();
    // Each archive name's entry and player in the thread's players, looked
    // up once for as long as their numbering lasts; its map number in the
    // chunk, once per chunk. No name is hashed or compared per line.
    NameCache& cache = caches_[k];
    if (players.nameCount() == 0) cache.known.clear();
    cache.known.resize(names_.size(), -1);
    std::vector<int>& known = cache.known;
    std::vector<std::string> maps;
    auto entryOf = [&](std::uint32_t name) {
        int& s = known[name];
        if (s <= -2) return -s - 2;
        const int e = players.entry(names_[name]);
        s = -e - 2;
        return e;
    };
    auto playerOf = [&](std::uint32_t name, int entry) {
        int& s = known[name];
        if (s < 0) s = players.player(entry, names_[name]);
        return s;
    };
    // A chunk's lines mostly keep their map from one line to the next.
    std::uint32_t lastMapName = UINT32_MAX;
    int lastMap = 0;
    std::unordered_map<std::uint32_t, int> chunkMaps;
    auto mapOf = [&](std::uint32_t name) {
        if (name == lastMapName) return lastMap;
        const auto [at, added] = chunkMaps.try_emplace(name, static_cast<int>(maps.size()));
        if (added) maps.push_back(names_[name]);
        lastMapName = name;
        lastMap = at->second;
        return lastMap;
    };
    // With spellings kept: the archive name each player was last noted
    // under in this chunk (distinct names are distinct texts).
    ChunkSpellings spellings;
    std::vector<std::uint32_t>& spelled = cache.spelled;
    spelled.clear();
    auto spell = [&](size_t record, int player, std::uint32_t name) {
        const auto p = static_cast<size_t>(player);
        if (p >= spelled.size()) spelled.resize(p + 1, UINT32_MAX);
        if (spelled[p] == name) return;
        spelled[p] = name;
        spellings.note(record, player, names_[name]);
    };
    std::uint32_t names[3];  // the line's map, victim and killer
    for (std::uint32_t i = 0; i < count; ++i) {
        fragLine& fl = placed ? placed[i] : out.records.push();
        if (!lines.next(fl, names)) return false;
        // As the splitter does: names equal in upper case are one entry (a
        // suicide), the victim numbered first; a line of an ignored name is
        // left out.
        // A name with a player is no ignored one; the others are looked up
        // as the splitter does, the victim's entry and player first.
        fl.victim = known[names[1]];
        fl.killer = known[names[2]];
        if (fl.victim < 0 || fl.killer < 0) {
            const int victim = entryOf(names[1]);
            const int killer = entryOf(names[2]);
            if (players.ignored(victim) || players.ignored(killer)) {
                if (placed) return false;  // no line is left out where the records are placed
                out.records.pop();
                ++out.ignored;
                continue;
            }
            fl.victim = playerOf(names[1], victim);
            fl.killer = playerOf(names[2], killer);
        }
        fl.map = mapOf(names[0]);
        if (tools.keepSpellings) {
            const size_t record = placed ? i : out.records.size() - 1;
            spell(record, fl.victim, names[1]);
            if (fl.killer != fl.victim) spell(record, fl.killer, names[2]);
        }
    }
    out.players = players.take();
    out.maps = std::move(maps);
    out.spellings = spellings.take();
    return lines.done();
}

SegmentBuilder::~SegmentBuilder() { joinTable(); }

void SegmentBuilder::tableOfNames() {
    // The archive's names are distinct (each segment brings only new ones);
    // were two the same, both numbers would stay valid.
    for (size_t k = 0; k < archiveNames_.size(); ++k) {
        bool added = false;
        table_.find(archiveNames_[k], added);
        if (added) entryName_.push_back(static_cast<std::uint32_t>(k));
    }
    tableMade_ = true;
}

void SegmentBuilder::namesKnown() {
    if (threads_ <= 1 || tableBegun_ || started_) return;
    try {
        tableThread_ = std::thread([this] { tableOfNames(); });
        tableBegun_ = true;
    } catch (const std::system_error&) {
        // no thread to be had: the table is made at the first lines
    }
}

void SegmentBuilder::joinTable() {
    if (tableThread_.joinable()) tableThread_.join();
}

void SegmentBuilder::start() {
    started_ = true;
    joinTable();
    if (!tableMade_) tableOfNames();
    archiveCount_ = count_ = archiveNames_.size();
    // Two helpers: the blocks of new lines come at about that pace while the
    // log is split, and each helper's compression takes memory of its own.
    writer_ =
        std::make_unique<SegmentWriter>(static_cast<std::uint32_t>(count_), threads_ > 1 ? std::min(threads_, 2) : 0);
}

void SegmentBuilder::take(const LineCapture& capture, std::uint64_t pieces) {
    if (!started_) start();
    pieces_ += pieces;
    // Each text's number, looked up at its first line in the chunk (the
    // texts come in that order): a new name is noted with the first line
    // that uses it.
    numbers_.assign(capture.texts().size(), UINT32_MAX);
    auto number = [&](std::uint32_t text) {
        std::uint32_t& n = numbers_[text];
        if (n != UINT32_MAX) return n;
        bool added = false;
        const std::uint32_t entry = table_.find(capture.texts()[text], added);
        if (added) {
            pendingNames_.push_back(capture.texts()[text]);
            pendingFirstUse_.push_back(pendingLines_.size() - 1);
            entryName_.push_back(static_cast<std::uint32_t>(count_++));
        }
        n = entryName_[entry];
        return n;
    };
    for (const CapturedLine& c : capture.lines()) {
        ArchivedLine& l = pendingLines_.emplace_back();
        l.date = c.date;
        l.time = c.time;
        l.map = number(c.map);
        l.victim = number(c.victim);
        l.killer = number(c.killer);
        l.dmgType = c.dmgType;
        l.victimWeap = c.victimWeap;
        l.killerWeap = c.killerWeap;
        l.victimAlt = (c.flags & 1) != 0;
        l.killerAlt = (c.flags & 2) != 0;
    }
    lines_ += capture.lines().size();
    if (pendingLines_.size() >= kArchiveBlockLines) flush(false);
}

// Whole blocks of lines but at the end: a later run decodes the blocks side
// by side, and blocks of one size share the work out evenly. Before each
// block go the names that its lines use first, so the file is the same
// however the log was cut into chunks.
void SegmentBuilder::flush(bool all) {
    const size_t lines = all ? pendingLines_.size() : pendingLines_.size() / kArchiveBlockLines * kArchiveBlockLines;
    for (size_t done = 0; done < lines; done += kArchiveBlockLines) {
        const size_t block = std::min(kArchiveBlockLines, lines - done);
        const auto used =
            static_cast<size_t>(std::lower_bound(pendingFirstUse_.begin() + static_cast<std::ptrdiff_t>(namesDone_),
                                                 pendingFirstUse_.end(), done + block) -
                                pendingFirstUse_.begin());
        writer_->names(pendingNames_.data() + namesDone_, used - namesDone_);
        writer_->lines(pendingLines_.data() + done, block);
        namesDone_ = used;
    }
    pendingNames_.erase(pendingNames_.begin(), pendingNames_.begin() + static_cast<std::ptrdiff_t>(namesDone_));
    pendingFirstUse_.erase(pendingFirstUse_.begin(),
                           pendingFirstUse_.begin() + static_cast<std::ptrdiff_t>(namesDone_));
    for (size_t& first : pendingFirstUse_) first -= lines;
    namesDone_ = 0;
    pendingLines_.erase(pendingLines_.begin(), pendingLines_.begin() + static_cast<std::ptrdiff_t>(lines));
}

void SegmentBuilder::linesDone() {
    joinTable();
    if (started_) flush(true);
    // Only the segment's blocks are left to make: the memory of the names
    // goes before the statistics are made.
    table_ = NameTable<false>();
    std::vector<std::uint32_t>().swap(entryName_);
    std::vector<std::uint32_t>().swap(numbers_);
}

std::string SegmentBuilder::finish() {
    if (!started_) start();
    flush(true);
    return writer_->finish(pieces_ - lines_);
}

}  // namespace zedo
