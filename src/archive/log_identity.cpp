#include "archive/log_identity.h"

#include <algorithm>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zedo {

struct ContentMatcher::State {
    XXH3_state_t xxh;
};

ContentMatcher::ContentMatcher(const std::vector<KnownSource>& sources)
    : sources_(sources), state_(std::make_unique<State>()) {
    for (const KnownSource& s : sources_) {
        for (const ContentMark& m : s.marks) points_.push_back(m.length);
    }
    std::sort(points_.begin(), points_.end());
    points_.erase(std::unique(points_.begin(), points_.end()), points_.end());
    XXH3_64bits_reset(&state_->xxh);
}

ContentMatcher::~ContentMatcher() = default;

void ContentMatcher::hashUpTo(std::string_view bytes, size_t& at, size_t end) {
    if (end > at) XXH3_64bits_update(&state_->xxh, bytes.data() + at, end - at);
    fed_ += end - at;
    at = end;
}

void ContentMatcher::feed(std::string_view bytes) {
    if (head_.size() < kHeadBytes) {
        head_.append(bytes.substr(0, std::min<size_t>(bytes.size(), kHeadBytes - head_.size())));
    }
    const void* nl = bytes.empty() ? nullptr : memrchr(bytes.data(), '\n', bytes.size());
    const size_t lineEnd = nl ? static_cast<size_t>(static_cast<const char*>(nl) - bytes.data()) + 1 : 0;
    const std::uint64_t start = fed_;
    size_t at = 0;
    // Up to each mark length that falls in these bytes, and up to the last
    // line end, in the order they come.
    for (;;) {
        const bool point = nextPoint_ < points_.size() && points_[nextPoint_] <= start + bytes.size();
        const std::uint64_t pointAt = point ? points_[nextPoint_] - start : UINT64_MAX;
        const bool line = nl != nullptr && start + lineEnd > fed_;
        if (!point && !line) break;
        if (line && lineEnd <= pointAt) {
            hashUpTo(bytes, at, lineEnd);
            lineEnd_ = fed_;
            lineHash_ = XXH3_64bits_digest(&state_->xxh);
            continue;
        }
        hashUpTo(bytes, at, static_cast<size_t>(pointAt));
        seen_.push_back({fed_, XXH3_64bits_digest(&state_->xxh)});
        ++nextPoint_;
    }
    hashUpTo(bytes, at, bytes.size());
}

ContentVerdict ContentMatcher::verdict() const {
    ContentVerdict v;
    v.takeUpTo = lineEnd_;
    // The source with the longest prefix in this file; between two as long,
    // the one whose whole content it is.
    std::uint64_t bestLength = 0;
    size_t bestMark = 0;
    for (size_t s = 0; s < sources_.size(); ++s) {
        const auto& marks = sources_[s].marks;
        for (size_t i = marks.size(); i-- > 0;) {
            const auto it = std::lower_bound(seen_.begin(), seen_.end(), marks[i].length,
                                             [](const ContentMark& m, std::uint64_t n) { return m.length < n; });
            if (it == seen_.end() || it->length != marks[i].length || it->hash != marks[i].hash) continue;
            const bool whole = i + 1 == marks.size();
            const bool bestWhole =
                v.source >= 0 && bestMark + 1 == sources_[static_cast<size_t>(v.source)].marks.size();
            if (marks[i].length > bestLength || (marks[i].length == bestLength && whole && !bestWhole)) {
                bestLength = marks[i].length;
                bestMark = i;
                v.source = static_cast<int>(s);
            }
            break;
        }
    }
    if (v.source < 0) return v;
    const auto& marks = sources_[static_cast<size_t>(v.source)].marks;
    if (bestMark + 1 == marks.size()) {
        v.kind = ContentVerdict::kContinues;
        v.newFrom = bestLength;
    } else if (fed_ < marks[bestMark + 1].length) {
        // Ends before the source's next mark: an older copy of the same log,
        // whose lines the archive read when it read the source further.
        v.kind = ContentVerdict::kOlderCopy;
        v.newFrom = std::max(lineEnd_, bestLength);
    } else {
        v.kind = ContentVerdict::kForks;
        v.newFrom = bestLength;
    }
    if (v.takeUpTo < v.newFrom) v.takeUpTo = v.newFrom;
    return v;
}

std::vector<ContentMark> ContentMatcher::ownMarks() const {
    std::vector<ContentMark> marks;
    if (lineEnd_ == 0) return marks;
    const size_t headSize = static_cast<size_t>(std::min<std::uint64_t>(lineEnd_, head_.size()));
    // The first line, the head block and the end: so a copy of one line is
    // known already.
    const void* first = std::memchr(head_.data(), '\n', headSize);
    const void* last = memrchr(head_.data(), '\n', headSize);
    for (const void* nl : {first, last}) {
        if (nl == nullptr) continue;
        const size_t end = static_cast<size_t>(static_cast<const char*>(nl) - head_.data()) + 1;
        if (end < lineEnd_ && (marks.empty() || marks.back().length < end)) {
            marks.push_back({end, XXH3_64bits(head_.data(), end)});
        }
    }
    marks.push_back({lineEnd_, lineHash_});
    return marks;
}

ContentVerdict SourceTable::take(const ContentMatcher& matcher) {
    const ContentVerdict v = matcher.verdict();
    if (!v.addsBytes()) return v;
    const std::vector<ContentMark> own = matcher.ownMarks();
    auto later = [&](std::vector<ContentMark>& marks, std::uint64_t from) {
        for (const ContentMark& m : own) {
            if (m.length > from) marks.push_back(m);
        }
    };
    switch (v.kind) {
        case ContentVerdict::kNew: sources_.push_back({own}); break;
        case ContentVerdict::kContinues: later(sources_[static_cast<size_t>(v.source)].marks, v.newFrom); break;
        case ContentVerdict::kForks: {
            KnownSource fork;
            for (const ContentMark& m : sources_[static_cast<size_t>(v.source)].marks) {
                if (m.length <= v.newFrom) fork.marks.push_back(m);
            }
            later(fork.marks, v.newFrom);
            sources_.push_back(std::move(fork));
            break;
        }
        case ContentVerdict::kOlderCopy: break;
    }
    return v;
}

ContentVerdict takeContent(SourceTable& table, std::string_view content) {
    ContentMatcher matcher(table.sources());
    matcher.feed(content);
    return table.take(matcher);
}

}  // namespace zedo
