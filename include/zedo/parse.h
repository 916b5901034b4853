// Configuration, log reading and template expansion.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zedo/records.h"

namespace zedo {

// Reads a file in pieces the way a line reader with a 255-byte buffer does:
// each piece holds at most 254 bytes and ends after the first end of line
// that fits. Blocks are read in large chunks, and never beyond `limit` bytes.
class PieceReader {
public:
    static constexpr size_t kPieceMax = 254;
    explicit PieceReader(std::FILE* file, std::uint64_t limit = UINT64_MAX, size_t blockSize = size_t{1} << 20);
    // The next piece (NUL bytes included); false at the end or on a read error.
    bool next(std::string_view& piece);
    // A read error ended the pieces.
    bool error() const { return error_; }
    // Bytes handed out as pieces so far.
    std::uint64_t consumed() const { return consumed_; }

private:
    bool refill();
    std::FILE* file_;
    std::uint64_t limit_;
    std::uint64_t readSoFar_ = 0;
    std::uint64_t consumed_ = 0;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool error_ = false;
};

// A piece as the C string it would be: up to its first NUL byte.
inline std::string_view asCString(std::string_view piece) {
    const size_t nul = piece.find('\0');
    return nul == std::string_view::npos ? piece : piece.substr(0, nul);
}

// ---- configuration and paths ----
extern const std::array<const char*, 6> cfgKeyWords;  // the zo.cfg keywords, with their trailing space
// Reads paths.cfgFile (the defaults when it does not exist) into the five
// configured paths, noOfDaysRanked and the name rules; warns about unknown
// settings. A zo.cfg that exists but cannot be read prints its message and
// throws Fatal{1}.
void readCFGfile(pathSet& paths, glblInfo& g);
// Echoes the configuration on the console, derives every page, template and
// player link name into `paths` and takes the dates of the run.
void setHTMLpaths(pathSet& paths, glblInfo& g);

// ---- frag lines ----
// The three names of a frag line, viewing the line's text.
struct RipNames {
    std::string_view map;
    std::string_view victim;
    std::string_view killer;
};

// Remembers the table number of damage-type, weapon and item field texts
// already seen, so that a repeated text costs one hash lookup.
class FieldLookup {
public:
    // table 0: envirolist, 1: weaplist, 2: itemlist. -1: not recognised.
    int find(int table, std::string_view field);

private:
    // The texts met lately, in a small table indexed by a hash of the text:
    // a text of at most 32 bytes kept as four words that hold all its bytes.
    struct Recent {
        std::array<std::uint64_t, 4> key{};
        std::uint32_t size = UINT32_MAX;  // (no text)
        int number = -1;
    };
    static constexpr size_t kRecent = 256;
    int remembered(int table, std::string_view field);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::array<std::array<Recent, kRecent>, 3> recent_{};
    std::array<std::unordered_map<std::string, int, Hash, std::equal_to<>>, 3> cache_;
};

// The number of the first table entry whose upper-cased name occurs in the
// upper-cased field, or -1.
int lookupName(int table, std::string_view field);

// The unrecognised field names of one frag line, in field order: the table
// (0 envirolist, 1 weaplist, 2 itemlist) and the field's text as in the line.
struct RipErrors {
    int count = 0;
    std::array<std::pair<int, std::string_view>, 5> entries{};
};

// Splits an accepted frag line (the tag present, exactly 14 slashes) into
// `fl` and `names`. The Rip-*-Err lines (frag line number n) are printed, or
// kept in `errors` when it is given.
void ripLogline(std::string_view line, fragLine& fl, RipNames& names, int n, FieldLookup& lookup,
                RipErrors* errors = nullptr);
// The same for a line whose first 14 slash positions are already known.
void ripLogline(std::string_view line, const std::uint32_t (&slashes)[14], fragLine& fl, RipNames& names, int n,
                FieldLookup& lookup, RipErrors* errors = nullptr);

// How the log is read; 0 takes the default.
struct LogReadOptions {
    // Threads that scan: workerThreads() by default.
    int threads = 0;
    // Bytes read at a time (at least 512; default 2 MiB).
    size_t chunkBytes = 0;
    // Bytes scanned at a time (at least 512; default 64 KiB).
    size_t blockBytes = 0;
    // Message bytes kept in memory before they go to a temporary file
    // (default 64 MiB).
    size_t messageBudget = 0;
};

// Reads the log files of paths (logFiles, or logFile alone) once, as one log,
// into g (frag lines, names, counts, first and last frag, uptime), printing
// the Parse and Step 3 lines. Fatal errors print their message and throw
// Fatal{1}.
void readLOGparse(pathSet& paths, glblInfo& g);
// The same with the reading tuned (tests and benchmarks).
void readLOGparse(pathSet& paths, glblInfo& g, const LogReadOptions& options);

// ---- template expansion ----
extern const std::array<const char*, 1> keyline;   // the marker that starts a keyword line
extern const std::array<const char*, 42> keylist;  // the template keywords, in matching order
// Copies the template `templateName` to `out` piece by piece, replacing each
// marker line by what its keyword writes. A template that cannot be opened
// or read prints its message and throws Fatal{1}.
void ReadHeaderInsertData(const std::string& templateName, std::FILE* out, pathSet& paths, glblInfo& g,
                          PlayerList& players);
// Writes what the keyword of the marker line `line` names (a console message
// for an unknown keyword). The player list keywords re-sort the players.
void KeyLineInterpretation(std::string_view line, std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players);

}  // namespace zedo
