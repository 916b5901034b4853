// Template expansion: a template is copied to the page piece by piece; a piece
// that starts with the marker is replaced by what its keyword names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zedo/diag.h"
#include "zedo/parse.h"
#include "zedo/subs.h"
#include "zedo/tabls.h"

namespace zedo {

const std::array<const char*, 1> keyline = {"<!--Zedo "};

// The position of a keyword selects its action; the order is binding.
const std::array<const char*, 42> keylist = {
    "BackGROUND",              // 0
    "MaxPlayers",              // 1
    "Players",                 // 2
    "MadeItPlayers",           // 3
    "LastUpDated",             // 4
    "TableMiscGlobalInfo",     // 5
    "TableFragInventory",      // 6
    "TableWeaponFrags",        // 7
    "TableSuicides",           // 8
    "TableMapNamesPlPerMap",   // 9
    "TablePlPerMap",           // 10
    "TableWeaponDeaths",       // 11
    "TableWeaponFDs",          // 12
    "TableCorrelationWFDs",    // 13
    "TableSDT",                // 14
    "TablePlayerNames",        // 15
    "TablePlayerNetto",        // 16
    "TablePlWeaponUsage",      // 17
    "TablePlFragsDeaths",      // 18
    "TablePlAltWeaponUsage",   // 19
    "TablePlAltFragsDeaths",   // 20
    "PlayerName",              // 21
    "TablePlayerSDT",          // 22
    "TableFPHPerMap",          // 23
    "TableFPHOtherInfo",       // 24
    "TableRankFragMatrix",     // 25
    "TableRankDiffMatrix",     // 26
    "TableRankPlayerNames",    // 27
    "TableRankMaxPlNumber",    // 28
    "TableRankIntFragMatrix",  // 29
    "TableRankIntDiffMatrix",  // 30
    "TableRankSummery",        // 31
    "TableRankMax-1PlNumber",  // 32
    "TableRankPlMatrixNo",     // 33
    "LinkRankMatrix",          // 34
    "LinkDiffMatrix",          // 35
    "TableRankINTPlayerNames", // 36
    "LinkRanking",             // 37
    "LinkPlayerNames",         // 38
    "LinkMainPage",            // 39
    "LinkPlayerNetto",         // 40
    "PlayerLinkData",          // 41
};

namespace {

size_t markerLength() { return std::strlen(keyline[0]); }

bool isMarkerLine(std::string_view piece) {
    const std::string_view marker = keyline[0];
    return piece.size() >= marker.size() && piece.substr(0, marker.size()) == marker;
}

// The keyword at the start of `rest`, or -1. The first keyword of the table
// that `rest` starts with wins; text after the keyword does not matter.
int findKeyword(std::string_view rest) {
    for (size_t k = 0; k < keylist.size(); ++k) {
        if (rest.starts_with(keylist[k])) return static_cast<int>(k);
    }
    return -1;
}

// The keywords that show the player whose page is being written.
bool isPlayerKeyword(int k) { return (k >= 17 && k <= 24); }

bool hasCurrentPlayer(const glblInfo& g, const PlayerList& players) {
    return g.curPlayer >= 0 && static_cast<size_t>(g.curPlayer) < players.size();
}

void writeLink(std::FILE* out, const std::string& link) { std::fprintf(out, "<a href=%s>\n", link.c_str()); }

void writeTable(int k, std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players) {
    switch (k) {
        case 5: TableGlobalMisc(out, g); break;
        case 6: TableGlobalFragInv(out, g); break;
        case 7: TableGlobalWeapons(out, g, 0); break;
        case 8: TableGlobalSuicides(out, g); break;
        case 9: TableGlobalMNPlPerMap(out, g, players, 0); break;
        case 10: TableGlobalPlPerMap(out, g, players, 0); break;
        case 11: TableGlobalWeapons(out, g, 1); break;
        case 12: TableGlobalWeaponsFD(out, g, players, 0); break;
        case 13: TableGlobalCorrWFD(out, g); break;
        case 14: TableGlobalWeaponsFD(out, g, players, 1); break;
        case 15: TablePlayerOverview(out, paths, g, players, 1); break;
        case 16: TablePlayerOverview(out, paths, g, players, 2); break;
        case 17: TablePlayerWeaponUsage(out, g, players, 0); break;
        case 18: TablePlayerFragsDeaths(out, g, players, 0); break;
        case 19: TablePlayerWeaponUsage(out, g, players, 1); break;
        case 20: TablePlayerFragsDeaths(out, g, players, 1); break;
        case 22: TableGlobalWeaponsFD(out, g, players, 2); break;
        case 23: TableGlobalPlPerMap(out, g, players, 1); break;
        case 24: TableGlobalMNPlPerMap(out, g, players, 1); break;
        case 25: if (g.rankCount > 0) TableRankingMatrix(out, g, players, 0); break;
        case 26: if (g.rankCount > 0) TableRankingMatrix(out, g, players, 1); break;
        case 27: TableRankingPlayerList(out, g, players, 0); break;
        case 29: if (g.rankCount > 0) TableRankingMatrix(out, g, players, 2); break;
        case 30: if (g.rankCount > 0) TableRankingMatrix(out, g, players, 3); break;
        case 31: if (g.rankCount > 0) TableRankingSummery(out, g, players); break;
        case 36: TableRankingPlayerList(out, g, players, 1); break;
        case 41: PlayerLinkData(out, paths, g, players); break;
        default: break;
    }
}

void performKeyword(int k, std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players) {
    // Without a player at curPlayer (a log without frag lines) the player
    // keywords have nothing to show.
    if (isPlayerKeyword(k) && !hasCurrentPlayer(g, players)) return;
    switch (k) {
        case 0: break;  // recognised and dropped
        case 1: std::fprintf(out, "%d\n", kMaxStatPlayers); break;
        case 2: std::fprintf(out, "%d\n", g.plCount); break;
        case 3: std::fprintf(out, "%d\n", g.statPlayers); break;
        case 4: std::fprintf(out, "%s\n", g.sysDateLong.c_str()); break;
        case 21: std::fprintf(out, "%s\n", htmlEscape(players[g.curPlayer]->name).c_str()); break;
        case 28: std::fprintf(out, "%d\n", kMaxRanked); break;
        case 32: std::fprintf(out, "%d\n", g.rankCount - 1); break;
        case 33: std::fprintf(out, "%d\n", g.rankCount); break;
        case 34: writeLink(out, paths.pageLink[7]); break;
        case 35: writeLink(out, paths.pageLink[6]); break;
        case 37: writeLink(out, paths.pageLink[4]); break;
        case 38: writeLink(out, paths.pageLink[1]); break;
        case 39: writeLink(out, paths.pageLink[0]); break;
        case 40: writeLink(out, paths.pageLink[2]); break;
        default: writeTable(k, out, paths, g, players); break;
    }
}

// Writes a piece the way a C string is written: up to its first NUL byte.
void writePiece(std::FILE* out, std::string_view piece) {
    const std::string_view text = asCString(piece);
    std::fwrite(text.data(), 1, text.size(), out);
}

// openTemplate's results other than an errno.
constexpr int kIsFolder = -1;
constexpr int kNotRegular = -2;

// Opens a template for reading without waiting on it (a FIFO or a device
// would block or never end): only a regular file is read. 0 with `in` set;
// an errno when it cannot be opened; kIsFolder or kNotRegular.
int openTemplate(const std::string& name, std::FILE*& in) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st{};
    int result = 0;
    if (::fstat(fd, &st) != 0) result = errno;
    else if (S_ISDIR(st.st_mode)) result = kIsFolder;
    else if (!S_ISREG(st.st_mode)) result = kNotRegular;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(in = ::fdopen(fd, "r"))) result = errno;
    if (result != 0) ::close(fd);
    return result;
}

// The warning on standard error for a marker line whose keyword is unknown
// (the console message is KeyLineInterpretation's).
void warnUnrecognised(const std::string& templateName, long lineNo, std::string_view piece) {
    const size_t m = markerLength();
    std::string_view rest = asCString(piece.size() > m ? piece.substr(m) : std::string_view{});
    if (findKeyword(rest) >= 0) return;
    // The keyword as written: up to the comment's end and the line end.
    rest = rest.substr(0, std::min(rest.find("-->"), rest.find_first_of("\r\n")));
    std::string what = "unrecognised keyword";
    if (!rest.empty()) what += ": " + terminalSafe(rest);
    diagnoseTemplateLine(templateName, lineNo, what);
}

}  // namespace

void KeyLineInterpretation(std::string_view line, std::FILE* out, pathSet& paths, glblInfo& g,
                           PlayerList& players) {
    const size_t m = markerLength();
    const std::string_view rest = asCString(line.size() > m ? line.substr(m) : std::string_view{});
    const int k = findKeyword(rest);
    if (k < 0) {
        const std::string text(rest);
        std::printf("Step 4-Err: KeyWord Unrecognised in: %s\n", text.c_str());
        return;
    }
    performKeyword(k, out, paths, g, players);
}

void ReadHeaderInsertData(const std::string& templateName, std::FILE* out, pathSet& paths, glblInfo& g,
                          PlayerList& players) {
    std::FILE* in = nullptr;
    if (const int err = openTemplate(templateName, in)) {
        if (err > 0) {
            std::printf("Can't >>open<< read your subHeader file...\n  <%s>\n", templateName.c_str());
            diagnoseFile(templateName, "cannot open", err);
        } else {
            std::printf("Error during subHead read...\n\n");
            diagnoseFileReason(templateName, "cannot read", err == kIsFolder ? std::strerror(EISDIR)
                                                                             : "not a regular file");
        }
        throw Fatal{1};
    }
    PieceReader reader(in, UINT64_MAX, size_t{1} << 16);
    std::string_view piece;
    long lineNo = 1;  // the line the piece starts on
    try {
        while (reader.next(piece)) {
            if (isMarkerLine(piece)) {
                KeyLineInterpretation(piece, out, paths, g, players);
                warnUnrecognised(templateName, lineNo, piece);
            } else {
                writePiece(out, piece);
            }
            if (piece.back() == '\n') ++lineNo;
        }
    } catch (...) {
        std::fclose(in);
        throw;
    }
    const int readErr = errno;
    const bool failed = reader.error();
    std::fclose(in);
    if (failed) {
        std::printf("Error during subHead read...\n\n");
        diagnoseFile(templateName, "cannot read", readErr != 0 ? readErr : EIO);
        throw Fatal{1};
    }
}

}  // namespace zedo
