// The frag lines of a chunk as the log wrote them.
#include "reader/line_capture.h"

namespace zedo {

// Stores each line with its names as indexes into texts_, which gains a name only when table_
// first meets it.
void LineCapture::clear() {
    table_ = NameTable<false>();
    texts_.clear();
    lines_.clear();
}

std::uint32_t LineCapture::text(std::string_view name) {
    bool added = false;
    const std::uint32_t n = table_.find(name, added);
    // Table and texts grow together, and clear() empties both, so n stays the index of its text.
    if (added) texts_.emplace_back(name);
    return n;
}

void LineCapture::add(const fragLine& fl, std::string_view map, std::string_view victim, std::string_view killer) {
    CapturedLine& l = lines_.emplace_back();
    l.date = fl.date;
    l.time = fl.time;
    l.map = text(map);
    l.victim = text(victim);
    l.killer = text(killer);
    l.dmgType = fl.dmgType;
    l.victimWeap = fl.victimWeap;
    l.killerWeap = fl.killerWeap;
    // Both alternate fires give 3.
    l.flags = static_cast<std::uint8_t>((fl.victimAlt ? 1 : 0) | (fl.killerAlt ? 2 : 0));
}

}  // namespace zedo
