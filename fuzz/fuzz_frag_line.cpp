// The frag line splitter on accepted lines: the tag, exactly 14 slashes, at
// most 254 bytes, an end of line only at the end.
//
// Input: one mode byte, then the text. Even mode: the text supplies the 13
// fields (split at its slashes; missing fields are empty, further slashes are
// dropped) behind the tag; bit 1 adds a line end. Odd mode: the text is the
// line itself, used only when it qualifies (so a prefix before the tag and
// slashes inside it are explored too).
//
// Besides memory errors, it checks every member against a plain re-reading of
// the fields, and the cached name lookup against a plain search.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "fuzz_util.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "reader/frag_line.h"

using namespace zedo;
using zedo::fuzz::check;

namespace {

constexpr std::string_view kTag = "ScriptLog: F/";
constexpr size_t kPieceMax = 254;

bool qualifies(std::string_view line) {
    if (line.size() > kPieceMax || line.find(kTag) == std::string_view::npos) return false;
    if (std::count(line.begin(), line.end(), '/') != 14) return false;
    const size_t nl = line.find('\n');
    return nl == std::string_view::npos || nl + 1 == line.size();
}

std::string structuredLine(std::string_view text, bool lineEnd) {
    std::string body(text.substr(0, kPieceMax - kTag.size() - 13 - 1));
    std::replace(body.begin(), body.end(), '\n', ' ');
    std::array<std::string, 13> fields;
    std::string rest;
    size_t k = 0;
    for (char c : body) {
        if (c == '/') {
            if (k < 13) ++k;
            continue;
        }
        (k < 13 ? fields[k] : rest) += c;
    }
    std::string line(kTag);
    for (const std::string& f : fields) line += f + "/";
    line += rest;
    if (lineEnd) line += '\n';
    return line;
}

// Field k: the text after the (k+1)-th slash, up to the next one.
std::array<std::string_view, 13> splitFields(std::string_view line) {
    std::array<std::string_view, 13> out{};
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size() && starts.size() < 14; ++i)
        if (line[i] == '/') starts.push_back(i + 1);
    for (size_t k = 0; k < 13; ++k) out[k] = line.substr(starts[k], starts[k + 1] - 1 - starts[k]);
    return out;
}

template <size_t N>
int plainLookup(const std::array<const char*, N>& table, size_t entries, std::string_view field) {
    const std::string up = upperCopy(field);
    for (size_t i = 0; i < entries; ++i)
        if (up.find(upperCopy(table[i])) != std::string::npos) return static_cast<int>(i);
    return -1;
}

int plainLookup(int table, std::string_view field) {
    switch (table) {
        case 0: return plainLookup(envirolist, envirolist.size(), field);
        case 1: return plainLookup(weaplist, weaplist.size(), field);
        default: return plainLookup(itemlist, itemlist.size(), field);
    }
}

int32_t stampDate(std::string_view f0) { return textToInt(f0.substr(0, std::min<size_t>(8, f0.size()))); }
int32_t stampTime(std::string_view f0) { return f0.size() > 8 ? textToInt(f0.substr(8)) : 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zedo::fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text = zedo::fuzz::asView(data + 1, size - 1);
    const std::string line = (data[0] & 1) ? std::string(text) : structuredLine(text, (data[0] & 2) != 0);
    if (!qualifies(line)) return 0;

    static FieldLookup lookup;  // kept across inputs, so its cache is exercised
    fragLine fl{};
    RipNames names;
    ripLogline(line, fl, names, 7, lookup);

    check(fl.dmgType >= -1 && fl.dmgType < 13, "damage type out of range");
    check(fl.victimWeap >= -1 && fl.victimWeap <= 10, "victim weapon out of range");
    check(fl.killerWeap >= -1 && fl.killerWeap <= 10, "killer weapon out of range");
    for (std::string_view name : {names.map, names.victim, names.killer})
        check(name.find('/') == std::string_view::npos, "a name holds a slash");

    // Exact expectations only where a NUL byte cannot end a text early.
    if (line.find('\0') != std::string::npos) return 0;
    const auto f = splitFields(line);
    check(fl.date == stampDate(f[0]), "date");
    check(fl.time == stampTime(f[0]), "time of day");
    check(names.map == f[1], "map name");
    check(names.victim == f[2], "victim name");
    check(names.killer == f[3], "killer name");
    check(fl.dmgType == plainLookup(0, f[4]), "damage type lookup");
    check(fl.victimWeap == plainLookup(1, f[5]), "victim weapon lookup");
    check(fl.killerWeap == plainLookup(1, f[6]), "killer weapon lookup");
    check(fl.victimAlt == (textToInt(f[7]) != 0), "victim alt flag");
    check(fl.killerAlt == (textToInt(f[8]) != 0), "killer alt flag");
    for (int table = 0; table < 3; ++table)
        for (int k : {4, 5, 11, 12}) check(lookupName(table, f[k]) == plainLookup(table, f[k]), "lookupName");
    return 0;
}
