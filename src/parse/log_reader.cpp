// The log scan: counting pass, splitting pass with name numbering, and the
// summary of players, maps, first and last frag and uptime.
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "zedo/parse.h"
#include "zedo/subs.h"
#include "zedo/tables.h"

namespace zedo {

namespace {

constexpr int kFragSlashes = 14;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// What the scan needs to know of a piece, read as the C string it holds (up
// to its first NUL byte): whether the tag occurs and how many slashes it has.
struct PieceInfo {
    std::string_view line;
    bool tagged = false;
    int slashes = 0;
};

// Bytes equal to `c` in the text, eight at a time.
int countByte(const char* data, size_t size, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(c);
    int count = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t x = word ^ pattern;                // zero bytes where equal
        const std::uint64_t t = ((x & low7) + low7) | x;       // high bit clear only for zero bytes
        count += static_cast<int>((((~t & ~low7) >> 7) * ones) >> 56);
    }
    for (; i < size; ++i) count += data[i] == c;
    return count;
}

// The tag ends with a slash, so it is looked for only where a slash is; the
// slashes are counted only in tagged pieces.
PieceInfo inspect(std::string_view piece) {
    static const std::string_view tag = loglist[0];  // "ScriptLog: F/"
    const size_t before = tag.size() - 1;
    PieceInfo info;
    const char* const data = piece.data();
    const void* nul = std::memchr(data, '\0', piece.size());
    const size_t size = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : piece.size();
    info.line = std::string_view(data, size);
    const char* const end = data + size;
    for (const char* p = data; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '/', static_cast<size_t>(end - p)));
        if (!p) break;
        if (static_cast<size_t>(p - data) >= before && std::memcmp(p - before, tag.data(), before) == 0) {
            info.tagged = true;
            break;
        }
    }
    if (info.tagged) info.slashes = countByte(data, size, '/');
    return info;
}

[[noreturn]] void readError() {
    std::printf("Error during log read...\n");
    throw Fatal{1};
}

// Numbers the player and map names in order of first appearance: players
// compared in upper case (stored as first spelled), maps exactly.
class NameNumbering {
public:
    explicit NameNumbering(glblInfo& g) : g_(g) {}

    void resolve(const RipNames& names, fragLine& fl) {
        upperVictim_.assign(names.victim);
        UPPER(upperVictim_);
        upperKiller_.assign(names.killer);
        UPPER(upperKiller_);
        if (upperVictim_ == upperKiller_) {
            fl.victim = fl.killer = player(upperVictim_, names.victim);
        } else {
            fl.victim = player(upperVictim_, names.victim);
            fl.killer = player(upperKiller_, names.killer);
        }
        fl.map = map(names.map);
    }

private:
    int player(const std::string& upper, std::string_view spelled) {
        const auto hit = players_.find(std::string_view(upper));
        if (hit != players_.end()) return hit->second;
        const int number = static_cast<int>(g_.plNames.size());
        players_.emplace(upper, number);
        g_.plNames.emplace_back(spelled);
        return number;
    }

    int map(std::string_view name) {
        const auto hit = maps_.find(name);
        if (hit != maps_.end()) return hit->second;
        const int number = static_cast<int>(g_.mapNames.size());
        maps_.emplace(std::string(name), number);
        g_.mapNames.emplace_back(name);
        return number;
    }

    glblInfo& g_;
    NameMap players_;
    NameMap maps_;
    std::string upperVictim_;
    std::string upperKiller_;
};

struct CountResult {
    int totalLines = 0;
    int fragLines = 0;
    std::uint64_t bytes = 0;
};

CountResult countPass(std::FILE* file) {
    CountResult result;
    PieceReader reader(file);
    std::string_view piece;
    while (reader.next(piece)) {
        if (result.totalLines < INT32_MAX) ++result.totalLines;
        const PieceInfo info = inspect(piece);
        if (!info.tagged) continue;
        if (info.slashes == kFragSlashes) {
            if (result.fragLines < INT32_MAX) ++result.fragLines;
        } else {
            std::printf("Slash-Err: %.*s\n", static_cast<int>(info.line.size()), info.line.data());
        }
    }
    if (reader.error()) readError();
    result.bytes = reader.consumed();
    return result;
}

// Splits the valid frag lines of the first `bytes` bytes, numbering the names
// on the way. At most `expected` lines are kept.
void splitPass(std::FILE* file, std::uint64_t bytes, int expected, glblInfo& g) {
    // Back to the start; a stream that cannot go back (a pipe) cannot be
    // read a second time.
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) readError();
    PieceReader reader(file, bytes);
    FieldLookup lookup;
    NameNumbering numbering(g);
    RipNames names;
    std::string_view piece;
    int n = -1;
    while (reader.next(piece)) {
        const PieceInfo info = inspect(piece);
        if (!info.tagged) continue;
        if (info.slashes != kFragSlashes) {
            std::printf("SlashErr: %.*s\n", static_cast<int>(info.line.size()), info.line.data());
            continue;
        }
        if (n + 1 >= expected) continue;
        ++n;
        fragLine& fl = g.fragLines.emplace_back();
        ripLogline(info.line, fl, names, n, lookup);
        numbering.resolve(names, fl);
    }
    if (reader.error()) readError();
}

void printSummary(glblInfo& g) {
    std::printf("Step 3: Find unique player & map names.\n");
    g.plCount = static_cast<int>(g.plNames.size());
    g.mapCount = static_cast<int>(g.mapNames.size());
    std::printf("        Number of unique Player Names %d\n", g.plCount);
    std::printf("        Number of unique Map Names %d\n", g.mapCount);
    std::printf("        Copying Player and Map names Into Global Struct\n");
    const int last = g.fragLineCount - 1;
    chardate(g, 0, 1, g.firstFrag);
    std::printf("        First Frag at  %s\n", g.firstFrag.c_str());
    chardate(g, last, 1, g.lastFrag);
    std::printf("        Last  Frag at  %s\n", g.lastFrag.c_str());
    timediff(g, 0, last, g.upTime);
    std::printf("        Uptime  %s\n", g.upTime.c_str());
    std::printf("        Freeing tmp Player Array Mem\n");
}

[[noreturn]] void noFragLines(const pathSet& paths) {
    std::printf("No valid frag lines in your log file...\n  <%s>\n", paths.logFile.c_str());
    throw Fatal{1};
}

}  // namespace

void readLOGparse(pathSet& paths, glblInfo& g) {
    FilePtr file(std::fopen(paths.logFile.c_str(), "r"));
    if (!file) {
        std::printf("Can't >>open<< your log file...\n  <%s>\n", paths.logFile.c_str());
        throw Fatal{1};
    }
    const CountResult counted = countPass(file.get());
    g.totalLines = counted.totalLines;
    g.fragLineCount = counted.fragLines;
    std::printf("Parse1: Frag Lines %d  Total lines: %d\n", g.fragLineCount, g.totalLines);
    if (g.fragLineCount == 0) noFragLines(paths);

    g.fragLines.clear();
    g.fragLines.reserve(static_cast<size_t>(g.fragLineCount));
    g.plNames.clear();
    g.mapNames.clear();
    std::printf("Parse2: Ripping Frag Lines appart\n");
    splitPass(file.get(), counted.bytes, g.fragLineCount, g);
    file.reset();

    // The file may have changed between the passes; keep what was split.
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    if (g.fragLineCount == 0) noFragLines(paths);
    printSummary(g);
}

}  // namespace zedo
