// The merge of the chunks in log order, and the one place where records get
// the log's numbers of their names.
#include "reader/log_merge.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <span>
#include <system_error>
#include <thread>

#include "model/log_format.h"

namespace zedo {

namespace {

// The bytes of the regular files among `files` (a pipe or a FIFO: none).
std::uint64_t regularBytes(const std::vector<std::string>& files) {
    std::uint64_t bytes = 0;
    for (const std::string& file : files) {
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes += static_cast<std::uint64_t>(st.st_size);
    }
    return bytes;
}

// Gives records that hold their thread's player numbers and their chunk's map
// numbers the log's numbers: `players` and `maps` map the one to the other.
void renumber(std::span<fragLine> records, const std::vector<int>& players, const std::vector<int>& maps) {
    for (fragLine& fl : records) {
        fl.victim = players[static_cast<size_t>(fl.victim)];
        fl.killer = players[static_cast<size_t>(fl.killer)];
        fl.map = maps[static_cast<size_t>(fl.map)];
    }
}

}  // namespace

LogMerge::LogMerge(glblInfo& g, const NameRules* rules, const std::vector<std::string>& files, size_t messageBudget,
                   int threads)
    : names_(rules, g.plNames, g.mapNames),
      plNames_(g.plNames),
      mapNames_(g.mapNames),
      messages_(messageBudget),
      spellings_(g, threads > 1),
      order_(files),
      out_(g.fragLines),
      logBytes_(regularBytes(files)),
      slack_(files.size()),
      threads_(threads) {
    out_.clear();
    out_.shrink_to_fit();
}

fragLine* LogMerge::startArchive(std::uint64_t lines, std::uint64_t bytes, bool place) {
    inLog_ = false;
    out_.reserve(static_cast<size_t>(lines + bytes / kShortestFragLine + 1));
    logBytes_ = 0;  // the room is taken
    // The archive's records come in one after the other on this thread:
    // their pages are made present on other threads meanwhile. Records put
    // in place by the chunks' threads need the pages at once: made present
    // on the run's threads, then the records made.
    if (threads_ > 1)
        populating_ =
            std::make_unique<PagePopulation>(out_.data(), static_cast<size_t>(lines) * sizeof(fragLine), threads_);
    if (!place) return nullptr;
    if (populating_) populating_->wait();
    out_.resize(static_cast<size_t>(lines));
    placing_ = true;
    return out_.data();
}

void LogMerge::startLog(LineSink* sink) {
    sink_ = sink;
    inLog_ = true;
    if (placing_) out_.resize(kept_);  // the archive's lines that came
    placing_ = false;
}

bool LogMerge::add(ChunkResult& r) {
    if (sink_) sink_->take(r.captured, r.lines);
    forEachMessage(r.pass1, [](const MessageHeader& h, std::string_view text) { printMessage(h, text); });
    const size_t playersBefore = plNames_.size(), mapsBefore = mapNames_.size();
    std::shared_ptr<std::vector<int>>& players = threadPlayers(r.worker);
    if (!players || r.players.restart) players = std::make_shared<std::vector<int>>();
    names_.mergePlayers(r.players, *players);
    names_.mergeMaps(r.maps, maps_);
    if (inLog_) {
        utf8_.players(r, *players, playersBefore, order_.file());
        utf8_.maps(r, maps_, mapsBefore, order_.file());
    }
    const int base = clampToInt(frags_);
    if (!r.spellings.firsts.empty()) spellings_.merge(r.spellings, base, r.players, *players);
    forEachMessage(r.pass2, [base](MessageHeader& h, std::string_view) {
        if (h.kind == MessageHeader::kRip) h.n += base;
    });
    if (!messages_.append(r.pass2)) return false;
    order_.chunk(r.records, r.fileMarks);
    const auto count = static_cast<size_t>(placing_ ? r.placed : r.records.size());
    lines_ += r.lines;
    frags_ += count;
    ignored_ += r.ignored;
    std::vector<fragLine>& to = placing_ ? out_ : roomFor(count, r.bytes);
    if (!placing_) {
        to.insert(to.end(), r.records.begin(), r.records.end());
        if (&to == &out_) ahead_.wrote(out_.data() + out_.size());
    }
    if (threads_ == 1) {
        renumber(std::span<fragLine>(to).subspan(placing_ ? kept_ : to.size() - count, count), *players, maps_);
    } else if (count > 0) {
        later_.push_back({kept_, count, players, std::move(maps_)});
        maps_ = {};
    }
    kept_ += count;
    r.records.clear();
    return true;
}

void LogMerge::finish() {
    spellings_.finish();
    populating_.reset();
    ahead_.offer(nullptr, 0);
    if (!apart_.empty()) {
        out_.reserve(kept_);
        for (std::vector<fragLine>& block : apart_) {
            out_.insert(out_.end(), block.begin(), block.end());
            std::vector<fragLine>().swap(block);  // its memory goes at once
        }
        std::vector<std::vector<fragLine>>().swap(apart_);
    }
    if (later_.empty()) return;
    const size_t parts = std::min(static_cast<size_t>(threads_), later_.size());
    std::vector<std::thread> helpers;
    try {
        for (size_t part = 1; part < parts; ++part)
            helpers.emplace_back([this, part, parts] { renumberLater(part, parts); });
    } catch (const std::system_error&) {
        // no more threads to be had: the rest is done here
        for (size_t part = helpers.size() + 1; part < parts; ++part) renumberLater(part, parts);
    }
    renumberLater(0, parts);
    for (std::thread& t : helpers) t.join();
    std::vector<Numbers>().swap(later_);
}

// The chunks kept for finish whose place modulo `parts` is `part`.
void LogMerge::renumberLater(size_t part, size_t parts) {
    for (size_t c = part; c < later_.size(); c += parts) {
        const Numbers& n = later_[c];
        renumber(std::span<fragLine>(out_).subspan(n.first, n.count), *n.players, n.maps);
    }
}

// Room for `more` records after a chunk of `bytes` bytes: in the records
// themselves while the log is within the size of its regular files (the room
// grows there at once to what the rest will likely need: the records so far
// per byte so far, a little more, and at least an eighth more), so a log
// takes its room about once. Past that size (a compressed file, a pipe, a
// file that grew) the records go to blocks of their own, put after the others
// by finish: growing one array would hold it twice while it is copied.
std::vector<fragLine>& LogMerge::roomFor(size_t more, std::uint64_t bytes) {
    bytesSeen_ += bytes;
    const size_t need = out_.size() + more;
    if (apart_.empty() && need <= out_.capacity()) return out_;
    if (apart_.empty() && bytesSeen_ > 0 && bytesSeen_ <= logBytes_ + slack_) {
        const std::uint64_t rest = logBytes_ > bytesSeen_ ? logBytes_ - bytesSeen_ : 0;
        const double perByte = static_cast<double>(need) / static_cast<double>(bytesSeen_);
        const size_t likely = need + static_cast<size_t>(perByte * static_cast<double>(rest) * 1.02);
        // at least an eighth more: a log whose lines thicken towards its end
        // must not copy its records again for every chunk
        ahead_.offer(nullptr, 0);  // the room given up
        try {
            out_.reserve(std::max(likely, need + need / 8));
        } catch (const std::bad_alloc&) {
            out_.reserve(need);  // what must fit; a failure here is out of memory
        }
        if (threads_ > 1) ahead_.offer(out_.data() + out_.size(), (out_.capacity() - out_.size()) * sizeof(fragLine));
        return out_;
    }
    if (apart_.empty() || apart_.back().size() + more > apart_.back().capacity()) {
        apart_.emplace_back().reserve(std::max(more, kBlockRecords));
    }
    return apart_.back();
}

std::shared_ptr<std::vector<int>>& LogMerge::threadPlayers(int worker) {
    const auto w = static_cast<size_t>(worker);
    if (threadPlayers_.size() <= w) threadPlayers_.resize(w + 1);
    return threadPlayers_[w];
}

}  // namespace zedo
