// The valid frag lines of a log as it wrote them, kept while the reader
// splits them, for the archive: each line's stamp, damage type, weapons and
// alternate-fire flags, and its three names as written (each distinct text of
// a chunk kept once), whatever the name rules make of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "reader/name_table.h"

namespace zedo {

// One frag line: the names are numbers into LineCapture::texts().
struct CapturedLine {
    std::int32_t date = 0;
    std::int32_t time = 0;
    std::uint32_t map = 0;
    std::uint32_t victim = 0;
    std::uint32_t killer = 0;
    std::int8_t dmgType = 0;
    std::int8_t victimWeap = 0;
    std::int8_t killerWeap = 0;
    std::uint8_t flags = 0;  // 1: the victim's alternate fire, 2: the killer's
};

// The frag lines of one chunk, in order.
class LineCapture {
public:
    // Forgets the lines and texts.
    void clear();
    // A frag line split into `fl` (the stamp, damage type, weapons and flags
    // as the splitter gave them) with its names as written.
    void add(const fragLine& fl, std::string_view map, std::string_view victim, std::string_view killer);
    const std::vector<CapturedLine>& lines() const { return lines_; }
    // The distinct name texts, exactly as written, in order of first use.
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::uint32_t text(std::string_view name);

    NameTable<false> table_;
    std::vector<std::string> texts_;
    std::vector<CapturedLine> lines_;
};

// Where the reader hands the frag lines it captured, chunk by chunk in log
// order, with the pieces of each chunk (frag lines and others).
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void take(const LineCapture& lines, std::uint64_t pieces) = 0;
};

}  // namespace zedo
