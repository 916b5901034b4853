// The archive written out as one log.
#include "archive/archive_log.h"

#include <cinttypes>
#include <optional>
#include <vector>

#include "model/log_format.h"
#include "model/vocabulary.h"

namespace zedo {

namespace {

// The stamp field: eight characters of date (as the splitter reads them,
// sign and all), then the time of day.
std::string stampText(std::int32_t date, std::int32_t time) {
    char s[40];
    if (time >= 0 && time <= 999999) {
        std::snprintf(s, sizeof s, "%08" PRId32 "%06" PRId32, date, time);
    } else {
        std::snprintf(s, sizeof s, "%08" PRId32 "%" PRId32, date, time);
    }
    return s;
}

const char* wordOf(const char* const* list, int size, int n) { return n >= 0 && n < size ? list[n] : ""; }

}  // namespace

std::string archivedLineText(const ArchivedLine& l, const std::string& map, const std::string& victim,
                             const std::string& killer) {
    // An unrecognised damage type or weapon is an empty field (no word of
    // the lists is in it); the alternate fire "1" or empty (0); fields 9 and
    // 10 empty; the items "None", left empty when the line would pass 254
    // bytes otherwise.
    std::string s(kFragTag);
    s += stampText(l.date, l.time);
    for (const std::string* name : {&map, &victim, &killer}) {
        s += '/';
        s += *name;
    }
    s += '/';
    s += wordOf(envirolist.data(), static_cast<int>(envirolist.size()), l.dmgType);
    s += '/';
    s += wordOf(weaplist.data(), static_cast<int>(weaplist.size()), l.victimWeap);
    s += '/';
    s += wordOf(weaplist.data(), static_cast<int>(weaplist.size()), l.killerWeap);
    s += l.victimAlt ? "/1" : "/";
    s += l.killerAlt ? "/1" : "/";
    s += "///";
    const std::string items = std::string(itemlist[0]) + "/" + itemlist[0] + "/\n";
    if (s.size() + items.size() <= kPieceMax) {
        s += items;
    } else {
        s += "//\n";
    }
    return s;
}

bool writeArchiveLog(const ArchiveStore& store, std::FILE* out) {
    std::vector<std::string> names;
    bool ok = true;
    for (size_t k = 0; k < store.index().segments.size(); ++k) {
        const std::string bytes = store.segment(k);
        std::uint64_t others = 0;
        const ArchiveRead r = readSegment(
            bytes,
            [&](std::uint32_t, const std::vector<std::string>& more) {
                names.insert(names.end(), more.begin(), more.end());
            },
            [&](const std::vector<ArchivedLine>& lines) {
                std::string text;
                for (const ArchivedLine& l : lines)
                    text += archivedLineText(l, names[l.map], names[l.victim], names[l.killer]);
                ok = ok && std::fwrite(text.data(), 1, text.size(), out) == text.size();
            },
            others);
        if (!r.ok()) {
            store.fault(store.index().segments[k].file,
                        std::string(archiveFaultText(r.fault)) + (r.detail.empty() ? "" : " (" + r.detail + ")"));
        }
        for (std::uint64_t i = 0; i < others && ok; ++i) ok = std::fputs(kOtherPieceLine, out) >= 0;
    }
    return ok && std::fflush(out) == 0;
}

}  // namespace zedo
