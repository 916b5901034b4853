// Template expansion: a template is copied to the page piece by piece; a piece
// that starts with the marker is replaced by what its keyword names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "base/dates.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/strings.h"
#include "config/config.h"
#include "input/piece_reader.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "site/period_links.h"
#include "site/player_pages.h"
#include "site/search_index.h"
#include "site/share_tags.h"
#include "site/template.h"
#include "stats/matches.h"
#include "tables/awards_table.h"
#include "tables/charts_player.h"
#include "tables/charts_server.h"
#include "tables/fire_modes.h"
#include "tables/global_summary.h"
#include "tables/global_weapons.h"
#include "tables/history_tables.h"
#include "tables/map_tables.h"
#include "tables/match_tables.h"
#include "tables/per_map.h"
#include "tables/player_card.h"
#include "tables/player_frags_deaths.h"
#include "tables/player_link_data.h"
#include "tables/player_lists.h"
#include "tables/player_weapon_usage.h"
#include "tables/ranking_lists.h"
#include "tables/ranking_matrix.h"
#include "tables/rating_tables.h"
#include "tables/records_table.h"
#include "tables/weapon_correlation.h"
#include "tables/weapon_tables.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// What the action of a keyword writes to and reads.
struct Expansion {
    std::FILE* out;
    pathSet& paths;
    const Settings& settings;
    glblInfo& g;
    PlayerList& players;
    const PageCursor& cursor;
    int page;  // the page being written (its pagelist number)
};

// A template keyword and its action. The table's order is binding: the
// first keyword that a marker line starts with wins, and the position of a
// keyword is its number (keylist).
struct Keyword {
    const char* word;
    void (*action)(Expansion&);
    bool showsPlayer = false;      // shows the player at curPlayer: nothing without one
    bool reordersPlayers = false;  // sorts the player array (or sets its links)
    bool showsRating = false;      // writes what the skill rating gives (nothing without it)
};

void writeLink(std::FILE* out, const std::string& link) { std::fprintf(out, "<a href=%s>\n", link.c_str()); }

// The rows of the rating's top on the main page.
constexpr int kRatingTopRows = 10;

// The time of the last frag line of the player at curPlayer, in the long
// form of the log's last frag; "-" for a player without one.
void writePlayerLastGame(Expansion& e) {
    const plyrInfo* p = currentPlayer(e.players, e.cursor.curPlayer);
    const auto& feats = e.g.feats.players;
    std::string text = "-";
    if (p && p->index >= 0 && static_cast<size_t>(p->index) < feats.size()) {
        const PlayerFeats& pf = feats[static_cast<size_t>(p->index)];
        if (pf.days > 0) stampText(pf.lastDate, pf.lastTime, 1, text);
    }
    std::fprintf(e.out, "%s\n", text.c_str());
}

// The ranking tables have nothing to show before a ranking.
bool ranked(const Expansion& e) { return e.g.rankCount > 0; }

constexpr Keyword kKeywords[] = {
    {"BackGROUND", [](Expansion&) {}},  // recognised and dropped
    {"MaxPlayers", [](Expansion& e) { std::fprintf(e.out, "%d\n", e.settings.maxStatPlayers); }},
    {"Players", [](Expansion& e) { std::fprintf(e.out, "%d\n", e.g.plCount); }},
    {"MadeItPlayers", [](Expansion& e) { std::fprintf(e.out, "%d\n", e.g.statPlayers); }},
    {"LastUpDated", [](Expansion& e) { std::fprintf(e.out, "%s\n", e.g.sysDateLong.c_str()); }},
    {"TableMiscGlobalInfo", [](Expansion& e) { TableGlobalMisc(e.out, e.g); }},
    {"TableFragInventory", [](Expansion& e) { TableGlobalFragInv(e.out, e.g); }},
    {"TableWeaponFrags", [](Expansion& e) { TableGlobalWeapons(e.out, e.g, kWeaponFrags); }},
    {"TableSuicides", [](Expansion& e) { TableGlobalSuicides(e.out, e.g); }},
    {"TableMapNamesPlPerMap",
     [](Expansion& e) { TableGlobalMNPlPerMap(e.out, e.g, e.players, e.cursor.curPlayer, kPerMapGlobal); }},
    {"TablePlPerMap",
     [](Expansion& e) { TableGlobalPlPerMap(e.out, e.g, e.players, e.cursor.curPlayer, kPerMapGlobal); }},
    {"TableWeaponDeaths", [](Expansion& e) { TableGlobalWeapons(e.out, e.g, kWeaponDeaths); }},
    {"TableWeaponFDs",
     [](Expansion& e) { TableGlobalWeaponsFD(e.out, e.g, e.players, e.cursor.curPlayer, kGlobalFragsDeaths); }},
    {"TableCorrelationWFDs", [](Expansion& e) { TableGlobalCorrWFD(e.out, e.g); }},
    {"TableSDT",
     [](Expansion& e) { TableGlobalWeaponsFD(e.out, e.g, e.players, e.cursor.curPlayer, kGlobalSuicidesDamage); }},
    {"TablePlayerNames",
     [](Expansion& e) {
         TablePlayerOverview(e.out, e.paths, e.g, e.players, kListByName, e.cursor.listPage, e.cursor.listRows);
     },
     false, true},
    {"TablePlayerNetto",
     [](Expansion& e) {
         TablePlayerOverview(e.out, e.paths, e.g, e.players, kListByNetto, e.cursor.listPage, e.cursor.listRows);
     },
     false, true},
    {"TablePlWeaponUsage",
     [](Expansion& e) { TablePlayerWeaponUsage(e.out, e.g, e.players, e.cursor.curPlayer, kPrimaryFire); }, true},
    {"TablePlFragsDeaths",
     [](Expansion& e) { TablePlayerFragsDeaths(e.out, e.g, e.players, e.cursor.curPlayer, kPrimaryFire); }, true},
    {"TablePlAltWeaponUsage",
     [](Expansion& e) { TablePlayerWeaponUsage(e.out, e.g, e.players, e.cursor.curPlayer, kAltFire); }, true},
    {"TablePlAltFragsDeaths",
     [](Expansion& e) { TablePlayerFragsDeaths(e.out, e.g, e.players, e.cursor.curPlayer, kAltFire); }, true},
    {"PlayerName",
     [](Expansion& e) {
         std::fprintf(e.out, "%s\n", htmlEscape(currentPlayer(e.players, e.cursor.curPlayer)->name).c_str());
     },
     true},
    {"TablePlayerSDT",
     [](Expansion& e) { TableGlobalWeaponsFD(e.out, e.g, e.players, e.cursor.curPlayer, kPlayerSuicidesDamage); },
     true},
    {"TableFPHPerMap",
     [](Expansion& e) { TableGlobalPlPerMap(e.out, e.g, e.players, e.cursor.curPlayer, kPerMapPlayer); }, true},
    {"TableFPHOtherInfo",
     [](Expansion& e) { TableGlobalMNPlPerMap(e.out, e.g, e.players, e.cursor.curPlayer, kPerMapPlayer); }, true},
    {"TableRankFragMatrix",
     [](Expansion& e) {
         if (ranked(e)) TableRankingMatrix(e.out, e.g, e.players, kRankFrags);
     }},
    {"TableRankDiffMatrix",
     [](Expansion& e) {
         if (ranked(e)) TableRankingMatrix(e.out, e.g, e.players, kRankDifference);
     }},
    {"TableRankPlayerNames", [](Expansion& e) { TableRankingPlayerList(e.out, e.g, e.players, kRankListByPosition); }},
    {"TableRankMaxPlNumber", [](Expansion& e) { std::fprintf(e.out, "%d\n", kMaxRanked); }},
    {"TableRankIntFragMatrix",
     [](Expansion& e) {
         if (ranked(e)) TableRankingMatrix(e.out, e.g, e.players, kRankIntensityFrags);
     }},
    {"TableRankIntDiffMatrix",
     [](Expansion& e) {
         if (ranked(e)) TableRankingMatrix(e.out, e.g, e.players, kRankIntensityDifference);
     }},
    {"TableRankSummery",
     [](Expansion& e) {
         if (ranked(e)) TableRankingSummery(e.out, e.g, e.players);
     }},
    {"TableRankMax-1PlNumber", [](Expansion& e) { std::fprintf(e.out, "%d\n", e.g.rankCount - 1); }},
    {"TableRankPlMatrixNo", [](Expansion& e) { std::fprintf(e.out, "%d\n", e.g.rankCount); }},
    {"LinkRankMatrix", [](Expansion& e) { writeLink(e.out, e.paths.pageLink[kPageFragMatrix]); }},
    {"LinkDiffMatrix", [](Expansion& e) { writeLink(e.out, e.paths.pageLink[kPageDiffMatrix]); }},
    {"TableRankINTPlayerNames", [](Expansion& e) { TableRankingPlayerList(e.out, e.g, e.players, kRankListByPlace); }},
    {"LinkRanking", [](Expansion& e) { writeLink(e.out, e.paths.pageLink[kPageRanking]); }},
    {"LinkPlayerNames", [](Expansion& e) { writeLink(e.out, e.paths.pageLink[kPagePlayerNames]); }},
    {"LinkMainPage", [](Expansion& e) { writeLink(e.out, e.paths.pageLink[kPageMain]); }},
    {"LinkPlayerNetto", [](Expansion& e) { writeLink(e.out, e.paths.pageLink[kPagePlayerNetto]); }},
    {"PlayerLinkData", [](Expansion& e) { PlayerLinkData(e.out, e.paths, e.g, e.players); }},
    {"PlayerCard", [](Expansion& e) { PlayerCard(e.out, e.paths, e.g, e.players, e.cursor.curPlayer); }, true},
    {"TableRecords", [](Expansion& e) { TableRecords(e.out, e.paths, e.g); }},
    {"TableAwards", [](Expansion& e) { TableAwards(e.out, e.paths, e.g); }},
    {"PeriodLinks",
     [](Expansion& e) {
         const plyrInfo* p = e.page == kPagePlayerStats ? currentPlayer(e.players, e.cursor.curPlayer) : nullptr;
         PeriodLinks(e.out, e.paths, e.g, e.cursor.currentPeriod, e.page, p ? p->index : -1);
     }},
    {"ChartDays", [](Expansion& e) { ChartDays(e.out, e.g, e.settings); }},
    {"ChartHours", [](Expansion& e) { ChartHours(e.out, e.g, e.settings); }},
    {"ChartWeekdays", [](Expansion& e) { ChartWeekdays(e.out, e.g, e.settings); }},
    {"PlayerChartDays", [](Expansion& e) { PlayerChartDays(e.out, e.g, e.settings, e.players, e.cursor.curPlayer); },
     true},
    {"SiteTitle", [](Expansion& e) { std::fprintf(e.out, "%s\n", htmlEscape(siteTitle(e.settings)).c_str()); }},
    // the skill rating
    {"LinkRating", [](Expansion& e) { writeLink(e.out, ratingPageLink(e.paths)); }},
    {"TableRatingTop", [](Expansion& e) { TableRating(e.out, e.paths, e.g, kRatingTopRows); }, false, false, true},
    {"TableRatingClimbers", [](Expansion& e) { TableRatingClimbers(e.out, e.paths, e.g); }, false, false, true},
    {"TableRating", [](Expansion& e) { TableRating(e.out, e.paths, e.g, 0, e.cursor.threads); }, false, false, true},
    {"PlayerRatingCard", [](Expansion& e) { PlayerRatingCard(e.out, e.paths, e.g, e.players, e.cursor.curPlayer); },
     true, false, true},
    {"PlayerChartRating", [](Expansion& e) { PlayerChartRating(e.out, e.g, e.players, e.cursor.curPlayer); }, true,
     false, true},
    {"TablePlayerRivals", [](Expansion& e) { TablePlayerRivals(e.out, e.paths, e.g, e.players, e.cursor.curPlayer); },
     true, false, true},
    // the time of the last game: the site's, and the player's (what a page
    // says instead of the time of the run, so that its bytes change only
    // with what it shows)
    {"LastGame", [](Expansion& e) { std::fprintf(e.out, "%s\n", e.g.lastFrag.c_str()); }},
    {"PlayerLastGame", [](Expansion& e) { writePlayerLastGame(e); }, true},
    // the matches
    {"LinkMatches", [](Expansion& e) { writeLink(e.out, matchesPageLink(e.paths)); }},
    {"MatchTitle", [](Expansion& e) { MatchTitle(e.out, e.g, e.cursor.currentMatch); }},
    {"MatchFacts", [](Expansion& e) { MatchFacts(e.out, e.g, e.cursor.currentMatch); }},
    {"TableMatchScoreboard", [](Expansion& e) { TableMatchScoreboard(e.out, e.paths, e.g, e.cursor.currentMatch); }},
    {"TableMatchRecords", [](Expansion& e) { TableMatchRecords(e.out, e.paths, e.g, e.cursor.currentMatch); }},
    {"MatchNeighbours", [](Expansion& e) { MatchNeighbours(e.out, e.g, e.cursor.currentMatch); }},
    {"TableLastMatches", [](Expansion& e) { TableLastMatches(e.out, e.paths, e.g, kRecentMatches); }},
    {"TablePlayerMatches", [](Expansion& e) { TablePlayerMatches(e.out, e.g, e.players, e.cursor.curPlayer); }, true},
    {"TableMatchesByDay", [](Expansion& e) { TableMatchesByDay(e.out, e.paths, e.g, e.cursor.matchMonth); }},
    {"MatchMonthLinks", [](Expansion& e) { MatchMonthLinks(e.out, e.g, e.cursor.matchMonth); }},
    {"MatchesPageBase", [](Expansion& e) { MatchesPageBase(e.out, e.cursor.matchMonth); }},
    // the site for visitors: the list in pages, the search's own index
    {"PlayerListPages",
     [](Expansion& e) {
         if (e.page == kPagePlayerNames || e.page == kPagePlayerNetto)
             PlayerListPageLinks(e.out, e.paths.pageLink[static_cast<size_t>(e.page)], e.g, e.players,
                                 e.cursor.listPage, e.cursor.listRows);
     }},
    {"SearchIndex", [](Expansion& e) { SearchIndexMeta(e.out); }},
    {"TablePlayerTopRivals",
     [](Expansion& e) { TablePlayerRivals(e.out, e.paths, e.g, e.players, e.cursor.curPlayer, false); }, true, false,
     true},
    // sharing: the feed and the player cards
    {"MetaFeedLink", [](Expansion& e) { MetaFeedLink(e.out, e.settings); }},
    {"MetaPlayerCard",
     [](Expansion& e) {
         MetaPlayerCard(e.out, e.paths, e.settings, e.g, e.players, e.cursor.curPlayer, e.cursor.currentPeriod);
     },
     true},
    // the maps, the weapons and the history
    {"LinkHistory", [](Expansion& e) { writeLink(e.out, kHistoryPage); }},
    {"TableHistory", [](Expansion& e) { TableHistory(e.out, e.paths, e.g); }},
    {"TableMapList", [](Expansion& e) { TableMapList(e.out, e.g); }},
    {"MapName", [](Expansion& e) { MapName(e.out, e.g, e.cursor.curMap); }},
    {"TableMapSummary", [](Expansion& e) { TableMapSummary(e.out, e.g, e.cursor.curMap); }},
    {"TableMapPlayers", [](Expansion& e) { TableMapPlayers(e.out, e.paths, e.g, e.cursor.curMap); }},
    {"TableMapRecords", [](Expansion& e) { TableMapRecords(e.out, e.paths, e.g, e.cursor.curMap); }},
    {"ChartMapHours", [](Expansion& e) { ChartMapHours(e.out, e.g, e.cursor.curMap); }},
    {"TableWeaponList", [](Expansion& e) { TableWeaponList(e.out, e.paths, e.g); }},
    {"WeaponName", [](Expansion& e) { WeaponName(e.out, e.g, e.cursor.curWeapon); }},
    {"TableWeaponSummary", [](Expansion& e) { TableWeaponSummary(e.out, e.g, e.cursor.curWeapon); }},
    {"TableWeaponPlayers", [](Expansion& e) { TableWeaponPlayers(e.out, e.paths, e.g, e.cursor.curWeapon); }},
    {"TableWeaponRecords", [](Expansion& e) { TableWeaponRecords(e.out, e.paths, e.g, e.cursor.curWeapon); }},
    {"TableMapMatches", [](Expansion& e) { TableMapMatches(e.out, e.paths, e.g, e.cursor.curMap); }},
    // the compact page's lean forms of the card, the rating and the charts
    {"CompactPlayerCard", [](Expansion& e) { PlayerCard(e.out, e.paths, e.g, e.players, e.cursor.curPlayer, true); },
     true},
    {"CompactRatingCard",
     [](Expansion& e) { PlayerRatingCard(e.out, e.paths, e.g, e.players, e.cursor.curPlayer, true); }, true, false,
     true},
    {"CompactChartRating", [](Expansion& e) { PlayerChartRating(e.out, e.g, e.players, e.cursor.curPlayer, true); },
     true, false, true},
    {"CompactChartDays",
     [](Expansion& e) { PlayerChartDays(e.out, e.g, e.settings, e.players, e.cursor.curPlayer, true); }, true},
};

constexpr size_t kKeywordCount = std::size(kKeywords);

constexpr std::array<const char*, kKeywordCount> wordsOf() {
    std::array<const char*, kKeywordCount> words{};
    for (size_t k = 0; k < kKeywordCount; ++k) words[k] = kKeywords[k].word;
    return words;
}

}  // namespace

const std::array<const char*, 1> keyline = {"<!--Zedo "};

const std::array<const char*, 94> keylist = wordsOf();

namespace {

size_t markerLength() { return std::strlen(keyline[0]); }

bool isMarkerLine(std::string_view piece) {
    const std::string_view marker = keyline[0];
    return piece.size() >= marker.size() && piece.substr(0, marker.size()) == marker;
}

// The keyword at the start of `rest`, or -1. The first keyword of the table
// that `rest` starts with wins; text after the keyword does not matter.
int findKeyword(std::string_view rest) {
    for (size_t k = 0; k < kKeywordCount; ++k) {
        if (rest.starts_with(kKeywords[k].word)) return static_cast<int>(k);
    }
    return -1;
}

void performKeyword(int k, std::FILE* out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                    const PageCursor& cursor, int page) {
    const Keyword& keyword = kKeywords[static_cast<size_t>(k)];
    // Without a player at curPlayer (a log without frag lines) the player
    // keywords have nothing to show.
    if (keyword.showsPlayer && !currentPlayer(players, cursor.curPlayer)) return;
    Expansion e{out, paths, settings, g, players, cursor, page};
    keyword.action(e);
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
    const OpenedFile opened = openForReading(name);
    if (opened.error) return opened.error;
    if (!opened.accepted()) return S_ISDIR(opened.status.st_mode) ? kIsFolder : kNotRegular;
    in = ::fdopen(opened.fd, "r");
    if (in) return 0;
    const int err = errno;
    ::close(opened.fd);
    return err;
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

// The page that the template `templateName` is expanded for: the first page
// whose template it is, the main page when it is none's.
int pageOfTemplate(const pathSet& paths, const std::string& templateName) {
    for (size_t p = 0; p < paths.pageHead.size(); ++p) {
        if (paths.pageHead[p] == templateName) return static_cast<int>(p);
    }
    if (templateName == ratingTemplate(paths)) return kRatingPage;
    if (templateName == compactPlayerTemplate(paths)) return kPagePlayerStats;  // a player page too
    if (templateName == matchTemplate(paths) || templateName == matchesTemplate(paths)) return kMatchesPage;
    if (templateName == historyTemplate(paths)) return kHistoryPageNo;
    return kPageMain;
}

// The warning for a line that would be a marker line but for the spaces or
// tabs before the marker: it reaches the page as it is, a comment.
void warnIndented(const std::string& templateName, long lineNo, std::string_view piece) {
    const size_t lead = piece.find_first_not_of(" \t");
    if (lead == 0 || lead == std::string_view::npos || !isMarkerLine(piece.substr(lead))) return;
    diagnoseTemplateLine(templateName, lineNo,
                         "the marker is indented, so the line is copied as it is instead of replaced (start the "
                         "marker in the first column)");
}

void keyLine(std::string_view line, std::FILE* out, pathSet& paths, const Settings& settings, glblInfo& g,
             PlayerList& players, const PageCursor& cursor, int page) {
    const size_t m = markerLength();
    const std::string_view rest = asCString(line.size() > m ? line.substr(m) : std::string_view{});
    const int k = findKeyword(rest);
    if (k < 0) {
        const std::string text(rest);
        std::printf("Step 4-Err: KeyWord Unrecognised in: %s\n", text.c_str());
        return;
    }
    performKeyword(k, out, paths, settings, g, players, cursor, page);
}

}  // namespace

void KeyLineInterpretation(std::string_view line, std::FILE* out, pathSet& paths, const Settings& settings, glblInfo& g,
                           PlayerList& players, const PageCursor& cursor) {
    keyLine(line, out, paths, settings, g, players, cursor, kPageMain);
}

namespace {

// Calls `each` with the keyword of every marker line of the template
// `templateName` (-1 for an unknown one) until it returns false. False when
// the template cannot be opened or read, or `each` stopped.
template <class Each>
bool forEachKeyword(const std::string& templateName, Each&& each) {
    std::FILE* in = nullptr;
    if (openTemplate(templateName, in) != 0) return false;
    const FilePtr file(in);
    PieceReader reader(in, UINT64_MAX, size_t{1} << 16);
    std::string_view piece;
    const size_t m = markerLength();
    while (reader.next(piece)) {
        if (!isMarkerLine(piece)) continue;
        if (!each(findKeyword(asCString(piece.size() > m ? piece.substr(m) : std::string_view{})))) return false;
    }
    return !reader.error();
}

}  // namespace

bool expandsSideBySide(const std::string& templateName) {
    return forEachKeyword(templateName,
                          [](int k) { return k >= 0 && !kKeywords[static_cast<size_t>(k)].reordersPlayers; });
}

bool hasKeyword(const std::string& templateName, std::string_view word) {
    bool has = false;
    forEachKeyword(templateName, [&](int k) {
        has = k >= 0 && word == kKeywords[static_cast<size_t>(k)].word;
        return !has;
    });
    return has;
}

bool showsRating(const std::string& templateName) {
    bool shows = false;
    forEachKeyword(templateName, [&](int k) {
        shows = k >= 0 && kKeywords[static_cast<size_t>(k)].showsRating;
        return !shows;
    });
    return shows;
}

namespace {

// Copies the open template `in` to `out`, its marker lines expanded.
void expandFrom(std::FILE* in, const std::string& templateName, std::FILE* out, pathSet& paths,
                const Settings& settings, glblInfo& g, PlayerList& players, const PageCursor& cursor) {
    PieceReader reader(in, UINT64_MAX, size_t{1} << 16);
    std::string_view piece;
    long lineNo = 1;          // the line the piece starts on
    bool atLineStart = true;  // the piece starts a line
    const int page = pageOfTemplate(paths, templateName);
    while (reader.next(piece)) {
        if (isMarkerLine(piece)) {
            keyLine(piece, out, paths, settings, g, players, cursor, page);
            warnUnrecognised(templateName, lineNo, piece);
        } else {
            if (atLineStart) warnIndented(templateName, lineNo, piece);
            writePiece(out, piece);
        }
        atLineStart = piece.back() == '\n';
        if (atLineStart) ++lineNo;
    }
    const int readErr = errno;
    const bool failed = reader.error();
    if (failed) {
        std::printf("Error during subHead read...\n\n");
        diagnoseFile(templateName, "cannot read", readErr != 0 ? readErr : EIO);
        throw Fatal{1};
    }
}

}  // namespace

void ReadHeaderInsertData(const std::string& templateName, std::FILE* out, pathSet& paths, const Settings& settings,
                          glblInfo& g, PlayerList& players, const PageCursor& cursor) {
    std::FILE* in = nullptr;
    if (const int err = openTemplate(templateName, in)) {
        if (err > 0) {
            std::printf("Can't >>open<< read your subHeader file...\n  <%s>\n", templateName.c_str());
            if (err == ENOENT) {
                const std::string hint = siteHint(
                    "run zedostats in the site folder, or zedostats --init . to add the default templates here");
                diagnoseFileReason(templateName, "cannot open", std::string(std::strerror(err)) + " (" + hint + ")");
            } else {
                diagnoseFile(templateName, "cannot open", err);
            }
        } else {
            std::printf("Error during subHead read...\n\n");
            diagnoseFileReason(templateName, "cannot read",
                               err == kIsFolder ? std::strerror(EISDIR) : "not a regular file");
        }
        throw Fatal{1};
    }
    const FilePtr file(in);
    expandFrom(in, templateName, out, paths, settings, g, players, cursor);
}

void ExpandTemplateText(std::string_view text, const std::string& templateName, std::FILE* out, pathSet& paths,
                        const Settings& settings, glblInfo& g, PlayerList& players, const PageCursor& cursor) {
    std::FILE* in = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!in) throw std::bad_alloc();
    const FilePtr file(in);
    expandFrom(in, templateName, out, paths, settings, g, players, cursor);
}

}  // namespace zedo
