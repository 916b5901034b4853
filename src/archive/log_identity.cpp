#include "archive/log_identity.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zedo {

namespace {

// The mark hash of the bytes `before` followed by `bytes`, of which it takes
// the last kMarkWindow.
std::uint64_t windowHash(std::string_view before, std::string_view bytes) {
    const size_t fromBytes = static_cast<size_t>(std::min<std::uint64_t>(bytes.size(), kMarkWindow));
    const size_t fromBefore = std::min(static_cast<size_t>(kMarkWindow) - fromBytes, before.size());
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, before.data() + before.size() - fromBefore, fromBefore);
    XXH3_64bits_update(&state, bytes.data() + bytes.size() - fromBytes, fromBytes);
    return XXH3_64bits_digest(&state);
}

// The verdict for a file of `size` bytes whose last line ends at `lineEnd`;
// `window(length, hash)` gives the file's mark hash at `length`, false when
// the file is shorter.
ContentVerdict judge(const std::vector<KnownSource>& sources, std::uint64_t size, std::uint64_t lineEnd,
                     const std::function<bool(std::uint64_t, std::uint64_t&)>& window) {
    ContentVerdict v;
    v.takeUpTo = lineEnd;
    // The source with the longest prefix in this file; between two as long,
    // the one whose whole content it is.
    std::uint64_t bestLength = 0;
    size_t bestMark = 0;
    for (size_t s = 0; s < sources.size(); ++s) {
        const auto& marks = sources[s].marks;
        for (size_t i = marks.size(); i-- > 0;) {
            std::uint64_t hash = 0;
            if (!window(marks[i].length, hash) || hash != marks[i].hash) continue;
            const bool whole = i + 1 == marks.size();
            const bool bestWhole = v.source >= 0 && bestMark + 1 == sources[static_cast<size_t>(v.source)].marks.size();
            if (marks[i].length > bestLength || (marks[i].length == bestLength && whole && !bestWhole)) {
                bestLength = marks[i].length;
                bestMark = i;
                v.source = static_cast<int>(s);
            }
            break;
        }
    }
    if (v.source < 0) return v;
    const auto& marks = sources[static_cast<size_t>(v.source)].marks;
    if (bestMark + 1 == marks.size()) {
        v.kind = ContentVerdict::kContinues;
        v.newFrom = bestLength;
    } else if (size < marks[bestMark + 1].length) {
        // Ends before the source's next mark: an older copy of the same log,
        // whose lines the archive read when it read the source further.
        v.kind = ContentVerdict::kOlderCopy;
        v.newFrom = std::max(lineEnd, bestLength);
    } else {
        v.kind = ContentVerdict::kForks;
        v.newFrom = bestLength;
    }
    if (v.takeUpTo < v.newFrom) v.takeUpTo = v.newFrom;
    return v;
}

// The marks of a content whose first bytes are `head` (at most kHeadBytes),
// whose last line ends at `lineEnd` with the mark hash `endHash`: its first
// line, its last line end within the head, its end.
std::vector<ContentMark> marksOf(std::string_view head, std::uint64_t lineEnd, std::uint64_t endHash) {
    std::vector<ContentMark> marks;
    if (lineEnd == 0) return marks;
    const size_t headSize = static_cast<size_t>(std::min<std::uint64_t>(lineEnd, head.size()));
    const void* first = std::memchr(head.data(), '\n', headSize);
    const void* last = memrchr(head.data(), '\n', headSize);
    for (const void* nl : {first, last}) {
        if (nl == nullptr) continue;
        const size_t end = static_cast<size_t>(static_cast<const char*>(nl) - head.data()) + 1;
        if (end < lineEnd && (marks.empty() || marks.back().length < end)) {
            marks.push_back({end, XXH3_64bits(head.data(), end)});  // within the window: the whole prefix
        }
    }
    marks.push_back({lineEnd, endHash});
    return marks;
}

// Reads `n` bytes at `at` of `fd`; false on an error or a short file.
bool readAt(int fd, std::uint64_t at, size_t n, std::string& out) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0) errno = EIO;
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

bool seenFileOf(int fd, std::uint64_t size, SeenFile& out) {
    std::string block;
    const size_t n = static_cast<size_t>(std::min<std::uint64_t>(size, kMarkWindow));
    out.size = size;
    if (!readAt(fd, 0, n, block)) return false;
    out.head = XXH3_64bits(block.data(), block.size());
    if (!readAt(fd, size - n, n, block)) return false;
    out.tail = XXH3_64bits(block.data(), block.size());
    return true;
}

ContentMatcher::ContentMatcher(const std::vector<KnownSource>& sources) : sources_(sources) {
    for (const KnownSource& s : sources_) {
        for (const ContentMark& m : s.marks) points_.push_back(m.length);
    }
    std::sort(points_.begin(), points_.end());
    points_.erase(std::unique(points_.begin(), points_.end()), points_.end());
}

ContentMatcher::~ContentMatcher() = default;

void ContentMatcher::feed(std::string_view bytes) {
    if (head_.size() < kHeadBytes) {
        head_.append(bytes.substr(0, std::min<size_t>(bytes.size(), kHeadBytes - head_.size())));
    }
    const std::uint64_t start = fed_;
    const std::uint64_t end = start + bytes.size();
    // The marks that end in these bytes.
    for (; nextPoint_ < points_.size() && points_[nextPoint_] <= end; ++nextPoint_) {
        const std::uint64_t p = points_[nextPoint_];
        if (p <= start) continue;  // (none: each point is taken once)
        seen_.push_back({p, windowHash(tail_, bytes.substr(0, static_cast<size_t>(p - start)))});
    }
    const void* nl = bytes.empty() ? nullptr : memrchr(bytes.data(), '\n', bytes.size());
    if (nl != nullptr) {
        const size_t upTo = static_cast<size_t>(static_cast<const char*>(nl) - bytes.data()) + 1;
        lineEnd_ = start + upTo;
        lineHash_ = windowHash(tail_, bytes.substr(0, upTo));
    }
    fed_ = end;
    if (bytes.size() >= kMarkWindow) {
        tail_.assign(bytes.substr(bytes.size() - kMarkWindow));
    } else {
        tail_.append(bytes);
        if (tail_.size() > kMarkWindow) tail_.erase(0, tail_.size() - kMarkWindow);
    }
}

ContentVerdict ContentMatcher::verdict() const {
    return judge(sources_, fed_, lineEnd_, [this](std::uint64_t length, std::uint64_t& hash) {
        const auto it = std::lower_bound(seen_.begin(), seen_.end(), length,
                                         [](const ContentMark& m, std::uint64_t n) { return m.length < n; });
        if (it == seen_.end() || it->length != length) return false;
        hash = it->hash;
        return true;
    });
}

std::vector<ContentMark> ContentMatcher::ownMarks() const { return marksOf(head_, lineEnd_, lineHash_); }

bool matchPlainFile(int fd, std::uint64_t size, const std::vector<KnownSource>& sources, ContentVerdict& verdict,
                    std::vector<ContentMark>& own) {
    // The last line end: backwards from the end, a block at a time.
    std::string block;
    std::uint64_t lineEnd = 0;
    constexpr size_t kBlock = 64 << 10;
    for (std::uint64_t to = size; to > 0 && lineEnd == 0;) {
        const std::uint64_t from = to > kBlock ? to - kBlock : 0;
        if (!readAt(fd, from, static_cast<size_t>(to - from), block)) return false;
        const void* nl = memrchr(block.data(), '\n', block.size());
        if (nl) lineEnd = from + static_cast<std::uint64_t>(static_cast<const char*>(nl) - block.data()) + 1;
        to = from;
    }
    bool failed = false;
    auto window = [&](std::uint64_t length, std::uint64_t& hash) {
        if (length > size || failed) return false;
        const std::uint64_t from = length > kMarkWindow ? length - kMarkWindow : 0;
        if (!readAt(fd, from, static_cast<size_t>(length - from), block)) {
            failed = true;
            return false;
        }
        hash = XXH3_64bits(block.data(), block.size());
        return true;
    };
    verdict = judge(sources, size, lineEnd, window);
    std::uint64_t endHash = 0;
    std::string head;
    if (lineEnd > 0 && (!window(lineEnd, endHash) ||
                        !readAt(fd, 0, static_cast<size_t>(std::min<std::uint64_t>(kHeadBytes, size)), head))) {
        failed = true;
    }
    own = marksOf(head, lineEnd, endHash);
    return !failed;
}

ContentVerdict SourceTable::take(const ContentMatcher& matcher) {
    const ContentVerdict v = matcher.verdict();
    take(v, matcher.ownMarks());
    return v;
}

void SourceTable::take(const ContentVerdict& v, const std::vector<ContentMark>& own) {
    if (!v.addsBytes()) return;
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
}

ContentVerdict takeContent(SourceTable& table, std::string_view content) {
    ContentMatcher matcher(table.sources());
    matcher.feed(content);
    return table.take(matcher);
}

}  // namespace zedo
