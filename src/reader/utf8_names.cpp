// The first name of the log that looks like UTF-8.
#include "reader/utf8_names.h"

#include "base/diag.h"
#include "base/strings.h"
#include "model/identity.h"

namespace zedo {

// The name is kept with the file of the first record of the chunk that
// `holds` says is one of its lines.
template <class Holds>
void Utf8Names::take(const ChunkResult& r, const std::string& name, const char* kind, int file, Holds&& holds) {
    // When no record matches, `first` ends at r.records.size(), so the marks below are tested
    // against the end of the chunk.
    size_t first = 0;
    while (first < r.records.size() && !holds(r.records[first])) ++first;
    // The last mark at or before the record wins: with marks at 0 and 40, record 40 belongs to the
    // second file and record 39 to the first.
    for (const auto& [at, f] : r.fileMarks)
        if (at <= first) file = f;
    // found() tests file_ >= 0, so a negative file is stored as 0; otherwise the name would count
    // as not found.
    file_ = file < 0 ? 0 : file;
    name_ = name;
    kind_ = kind;
}

void Utf8Names::players(const ChunkResult& r, const std::vector<int>& numbers, size_t before, int file) {
    if (found()) return;
    for (size_t k = 0; k < r.players.names.size(); ++k) {
        // With r.players.first 40, the chunk's third new player is 42: that indexes `numbers` and
        // is also what the records are compared with.
        const size_t own = static_cast<size_t>(r.players.first) + k;
        if (r.players.groups[k] != NameRules::kOwn || static_cast<size_t>(numbers[own]) < before) continue;
        if (!holdsUtf8(r.players.names[k])) continue;
        const int at = static_cast<int>(own);
        take(r, r.players.names[k], "player", file,
             [at](const fragLine& fl) { return fl.victim == at || fl.killer == at; });
        return;
    }
}

void Utf8Names::maps(const ChunkResult& r, const std::vector<int>& numbers, size_t before, int file) {
    if (found()) return;
    for (size_t k = 0; k < numbers.size(); ++k) {
        // Names the log already had are skipped before their bytes are looked at.
        if (static_cast<size_t>(numbers[k]) < before || !holdsUtf8(r.maps[k])) continue;
        const int at = static_cast<int>(k);
        take(r, r.maps[k], "map", file, [at](const fragLine& fl) { return fl.map == at; });
        return;
    }
}

void Utf8Names::report(const std::vector<std::string>& files) const {
    if (!found()) return;
    diagnoseFile(files[static_cast<size_t>(file_)],
                 "names look like UTF-8 (the " + kind_ + " " + terminalSafe(name_) +
                     "), but the pages are Latin-1: convert the log with iconv -f UTF-8 -t LATIN1");
}

}  // namespace zedo
