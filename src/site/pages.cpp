// The page writers. A page is written to a new temporary file next to the
// file it replaces and staged; the driver puts all staged pages in place at
// the end of the run (the transaction's commit), so a failed run leaves the
// site as it was.
#include "site/pages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/diag.h"
#include "model/vocabulary.h"
#include "publish/staged_file.h"
#include "site/match_json.h"
#include "site/match_pages.h"
#include "site/page_writer.h"
#include "site/period_sites.h"
#include "site/player_pages.h"
#include "site/rating_json.h"
#include "site/search_index.h"
#include "site/stats_json.h"
#include "site/template.h"
#include "stats/history_days.h"
#include "stats/map_stats.h"
#include "stats/matches.h"
#include "stats/parallel.h"
#include "stats/weapon_stats.h"
#include "tables/history_tables.h"
#include "tables/map_tables.h"
#include "tables/match_tables.h"
#include "tables/player_lists.h"
#include "tables/rating_tables.h"
#include "tables/weapon_tables.h"

namespace zedo {

namespace {

void singlePage(PageOutput& out, int p, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                PageCursor& cursor) {
    const FileKind kind = p == kPageMain ? FileKind::kMainPage : FileKind::kPage;
    writePage(out.files, paths.pageFile[p], paths.pageHead[p], kPageOpenError, kind, paths, settings, g, players,
              cursor, [] {});
}

// A data file: written and staged like a page, without a line on the
// console (the data files are no pages).
class DataFile {
public:
    DataFile(FileTransaction& files, std::string target) : target_(std::move(target)), file_(files) {
        if (const int err = file_.check(target_)) failed(err);
        if (file_.replacesLink())
            diagnoseFile(target_, "a symbolic link; replaced by the new file, what it points to is left alone");
        if (const int err = file_.open()) failed(err);
    }
    void write(std::string_view text) {
        if (!text.empty())
            std::fwrite(text.data(), 1, text.size(), file_.stream());  // an empty piece may have no bytes at all
    }
    // Writes the file out and closes it (the check against the file in
    // place, the start of its writing to the disk), on any one thread; a
    // failure is told when it is staged.
    void finish() {
        if (finished_) return;
        finished_ = true;
        err_ = file_.finish();
    }
    void stage() {
        finish();
        if (err_ != 0) failed(err_);
        file_.stage(target_, "", FileKind::kDataFile);
    }

private:
    [[noreturn]] void failed(int err) {
        diagnoseFile(target_, "cannot write", err);
        throw Fatal{1};
    }
    std::string target_;
    StagedFile file_;
    bool finished_ = false;
    int err_ = 0;
};

}  // namespace

void StatsPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
               PageCursor& cursor) {
    singlePage(out, kPageMain, paths, settings, g, players, cursor);
}

namespace {

// A player list page, in pages of kListPageRows players when its template
// has the links between them (PlayerListPages), else as one page.
void listPages(PageOutput& out, int p, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
               PageCursor& cursor) {
    if (!hasKeyword(paths.pageHead[static_cast<size_t>(p)], "PlayerListPages")) {
        singlePage(out, p, paths, settings, g, players, cursor);
        return;
    }
    const int pages = listPageCount(g, players, kListPageRows);
    cursor.listRows = kListPageRows;
    for (int k = 0; k < pages; ++k) {
        cursor.listPage = k;
        writePage(out.files, listPageName(paths.pageFile[static_cast<size_t>(p)], k),
                  paths.pageHead[static_cast<size_t>(p)], kPageOpenError, FileKind::kPage, paths, settings, g, players,
                  cursor, [] {});
    }
    cursor.listPage = 0;
    cursor.listRows = 0;
}

// The player pages of the array's positions [first, end) but the hidden
// players', from `templateName`, on the run's threads when there are many.
void playerPagesOf(PageOutput& out, int first, int end, const std::string& templateName, pathSet& paths,
                   const Settings& settings, glblInfo& g, PlayerList& players, PageCursor& cursor) {
    end = std::min(end, static_cast<int>(players.size()));
    std::vector<int> positions;
    for (int i = std::max(first, 0); i < end; ++i)
        if (!isHiddenPlayer(g, players[static_cast<size_t>(i)]->index)) positions.push_back(i);
    const int count = static_cast<int>(positions.size());
    const int threads = count >= kSideBySidePages ? out.threads : 1;
    if (threads > 1 && expandsSideBySide(templateName)) {
        playerPagesSideBySide(out.files, positions, templateName, threads, paths, settings, g, players, cursor);
        return;
    }
    for (const int i : positions) {
        const std::string target = playerPageName(g, paths.plFileBase, players[static_cast<size_t>(i)]->index);
        writePage(out.files, target, templateName, kPlayerOpenError, FileKind::kPlayerPage, paths, settings, g, players,
                  cursor, [&] { cursor.curPlayer = i; });
    }
}

}  // namespace

void PlayerNamesPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                     PageCursor& cursor) {
    listPages(out, kPagePlayerNames, paths, settings, g, players, cursor);
}

void PlayerNettoPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                     PageCursor& cursor) {
    listPages(out, kPagePlayerNetto, paths, settings, g, players, cursor);
}

void PlayerStatsPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                      PageCursor& cursor) {
    playerPagesOf(out, 0, g.statPlayers, paths.pageHead[kPagePlayerStats], paths, settings, g, players, cursor);
}

void PlayerCompactPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                        PageCursor& cursor) {
    if (g.compactPlayers <= 0 || !compactPagesOn(paths, settings)) return;
    std::printf("        Generating Compact Player Page(s)...\n");
    playerPagesOf(out, g.statPlayers, g.statPlayers + g.compactPlayers, compactPlayerTemplate(paths), paths, settings,
                  g, players, cursor);
}

void RankingPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor) {
    singlePage(out, kPageRanking, paths, settings, g, players, cursor);
}

void RankingDiffMatrixPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                           PageCursor& cursor) {
    singlePage(out, kPageDiffMatrix, paths, settings, g, players, cursor);
}

void RankingFragMatrixPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                           PageCursor& cursor) {
    singlePage(out, kPageFragMatrix, paths, settings, g, players, cursor);
}

namespace {

// Whether the site has a rating page: its template is a regular file.
bool hasRatingPage(const pathSet& paths) {
    struct stat st {};
    return ::stat(ratingTemplate(paths).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool siteShowsRating(const pathSet& paths) {
    if (hasRatingPage(paths)) return true;
    for (const std::string& name : paths.pageHead)
        if (showsRating(name)) return true;
    return showsRating(compactPlayerTemplate(paths));
}

void RatingPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                PageCursor& cursor) {
    if (!g.ratings || !hasRatingPage(paths)) return;
    std::printf("        Generating Rating Page...\n");
    PageCursor page = cursor;
    page.threads = out.threads;  // its list of every player is long
    writePage(out.files, ratingPageFile(paths), ratingTemplate(paths), kPageOpenError, FileKind::kPage, paths, settings,
              g, players, page, [] {});
}

void StatsDataFiles(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                    PageCursor& cursor) {
    DataFile json(out.files, paths.path + "stats.json");
    DataFile script(out.files, paths.path + "stats.js");
    std::optional<DataFile> index;
    std::optional<DataFile> history;
    std::thread finishing;  // stats.json and stats.js
    const struct Joined {
        std::thread& t;
        ~Joined() {
            if (t.joinable()) t.join();
        }
    } joined{finishing};
    script.write(kStatsScriptHead);
    // the two files side by side, each on a thread of its own
    writeStatsJsonTwice(
        paths, settings, g, players, cursor.currentPeriod, [&](std::string_view piece) { json.write(piece); },
        [&](std::string_view piece) { script.write(piece); }, out.threads);
    json.write("\n");
    script.write(";\n");
    // finished (checked against the files in place, their writing to the
    // disk started) on a thread of their own while the next files are made;
    // all are staged in their order at the end
    if (out.threads > 1) {
        try {
            finishing = std::thread([&] {
                json.finish();
                script.finish();
            });
        } catch (...) {
            // no thread: finished when staged
        }
    }
    if (siteHasSearchIndex(paths)) {
        index.emplace(out.files, paths.path + kSearchIndexName);
        writeSearchIndex(
            paths, g, players, [&](std::string_view piece) { index->write(piece); }, out.threads);
    }
    if (g.ratings && hasRatingPage(paths)) {
        history.emplace(out.files, paths.path + "rating-history.json");
        writeRatingHistory(
            g, players, [&](std::string_view piece) { history->write(piece); }, out.threads);
        history->write("\n");
    }
    if (finishing.joinable()) finishing.join();
    json.stage();
    script.stage();
    if (index) index->stage();
    if (history) history->stage();
}

bool siteHasPage(const std::string& templateName) {
    struct stat st {};
    return ::stat(templateName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void boardStatistics(const pathSet& paths, const Settings& settings, glblInfo& g, const PlayerList& players,
                     const Workers& w) {
    const bool maps = siteHasPage(mapTemplate(paths));
    const bool weapons = siteHasPage(weaponTemplate(paths));
    const bool history = siteHasPage(historyTemplate(paths));
    if (!maps && !weapons && !history) return;
    // the matches of the match pages when the site has them, else cut now
    std::vector<int> starts;
    for (const Match& m : g.matches ? g.matches->list : cutMatches(g, settings)) starts.push_back(m.firstLine);
    // the three read the records only: each on a thread of its own where the run has them
    std::shared_ptr<const MapBoards> mapBoards;
    std::shared_ptr<const WeaponBoards> weaponBoards;
    std::shared_ptr<const PlayHistory> days;
    std::vector<std::function<void()>> jobs;
    if (maps) jobs.emplace_back([&] { mapBoards = std::make_shared<const MapBoards>(computeMapBoards(g, starts)); });
    if (weapons)
        jobs.emplace_back([&] {
            weaponBoards = std::make_shared<const WeaponBoards>(computeWeaponBoards(g, settings, players, starts));
        });
    if (history)
        jobs.emplace_back([&] { days = std::make_shared<const PlayHistory>(computeHistory(g, settings, starts)); });
    const int parts = std::clamp(w.threads, 1, static_cast<int>(jobs.size()));
    stats::runParts(parts, [&](int k) {
        for (size_t j = static_cast<size_t>(k); j < jobs.size(); j += static_cast<size_t>(parts)) jobs[j]();
    });
    g.mapBoards = std::move(mapBoards);
    g.weaponBoards = std::move(weaponBoards);
    g.history = std::move(days);
}

void MapPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
              PageCursor& cursor) {
    if (!g.mapBoards || !siteHasPage(mapTemplate(paths))) return;
    std::printf("        Generating Map Pages...\n");
    const std::string head = mapTemplate(paths);
    for (const MapBoard& b : g.mapBoards->maps) {
        if (b.incidents == 0) continue;
        writePage(out.files, paths.path + g.mapBoards->pages[static_cast<size_t>(b.map)], head, kPageOpenError,
                  FileKind::kPage, paths, settings, g, players, cursor, [&] { cursor.curMap = b.map; });
    }
    cursor.curMap = -1;
}

void WeaponPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor) {
    if (!g.weaponBoards || !siteHasPage(weaponTemplate(paths))) return;
    std::printf("        Generating Weapon Pages...\n");
    const std::string head = weaponTemplate(paths);
    for (int w = 0; w < kWeapSlots; ++w)
        writePage(out.files, paths.path + weaponPageName(w), head, kPageOpenError, FileKind::kPage, paths, settings, g,
                  players, cursor, [&] { cursor.curWeapon = w; });
    cursor.curWeapon = -1;
}

void HistoryPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor) {
    if (!g.history || !siteHasPage(historyTemplate(paths))) return;
    std::printf("        Generating History Page...\n");
    writePage(out.files, paths.path + kHistoryPage, historyTemplate(paths), kPageOpenError, FileKind::kPage, paths,
              settings, g, players, cursor, [] {});
}

}  // namespace zedo

namespace zedo {

namespace {

bool isRegularFile(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder of the match pages below the main page's, made when missing
// (with the permissions a folder of the site gets by the umask).
void makeMatchFolder(PageOutput& out, const pathSet& paths) {
    const std::string folder = paths.path + "matches";
    int err = 0;
    if (out.folders)
        err = out.folders->make(folder);
    else if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        err = errno;
    if (err == 0) return;
    std::printf(kPageOpenError, (folder + "/").c_str());
    diagnoseFile(folder, "cannot make the folder of the match pages", err);
    throw Fatal{1};
}

}  // namespace

bool siteShowsMatches(const pathSet& paths) { return isRegularFile(matchTemplate(paths)); }

void MatchPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                PageCursor& cursor) {
    if (!g.matches || !siteShowsMatches(paths)) return;
    std::printf("        Generating Match Pages...\n");
    makeMatchFolder(out, paths);
    writeMatchPages(out, matchTemplate(paths), paths, settings, g, players, cursor);
}

}  // namespace zedo
