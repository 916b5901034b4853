// The run driver: the fixed sequence of steps of one run.
#include "main/driver.h"
#include "main/init_site.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "base/dates.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/phase_times.h"
#include "base/threads.h"
#include "config/config.h"
#include "main/archive_run.h"
#include "main/process.h"
#include "model/page_address.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "publish/recovery.h"
#include "publish/site_lock.h"
#include "publish/transaction.h"
#include "reader/log_reader.h"
#include "site/page_target.h"
#include "site/pages.h"
#include "site/period_links.h"
#include "site/period_sites.h"
#include "site/player_pages.h"
#include "site/sharing_files.h"
#include "stats/activity.h"
#include "stats/feats.h"
#include "stats/global_tallies.h"
#include "stats/hidden_players.h"
#include "stats/matches.h"
#include "stats/periods_of_play.h"
#include "stats/player_sort.h"
#include "stats/player_tallies.h"
#include "stats/ranking.h"
#include "stats/rating.h"
#include "stats/workers.h"

namespace zedo {

namespace {

#ifdef ZEDO_VERSION
constexpr const char* kProgramVersion = ZEDO_VERSION;  // the project's version
#else
constexpr const char* kProgramVersion = "unknown";
#endif
constexpr const char* kDefaultLog = "u.tst";
constexpr const char* kCfgFile = "zo.cfg";

// The usage of --help, on standard output.
void printHelp() {
    std::printf(
        "Usage: zedostats [--init [DIR] | --version | --help] [LOG FILE]...\n"
        "Writes the statistics site of an Unreal deathmatch server from its frag log.\n"
        "\n"
        "Run it in the site's folder: zo.cfg, the templates (headers/) and the pages\n"
        "are read and written there.\n"
        "\n"
        "  LOG FILE...   the server's log files, oldest first, read as one log\n"
        "                (default: u.tst); files compressed with gzip, zstd, bzip2\n"
        "                or xz are decompressed as they are read\n"
        "  --init [DIR]  lay out a new site in DIR (default: the current folder):\n"
        "                zo.cfg, the default design in headers/ and players/\n"
        "  --recover     only put in place the new pages of a run that was killed\n"
        "                or failed while it put them in place, then exit\n"
        "  --archive-log write the archive (set archive in zo.cfg) to standard\n"
        "                output as one log, then exit\n"
        "  --version     print the version and exit\n"
        "  -h, --help    print this help and exit\n"
        "\n"
        "Environment:\n"
        "  ZEDO_THREADS  threads that read the log, 1 to 64 (default: the number\n"
        "                of cores, at most 8)\n"
        "\n"
        "Exit status: 0 after a complete run, 1 after a fatal error (standard error\n"
        "says which file and why), 128 + N when stopped by signal N. Settings,\n"
        "templates, cron and what each status means for the site: man zedostats\n");
}

// The records left to the end of the process (keepRecordsToTheEnd): held
// from a pointer that lives to the end, so that they are never freed one by
// one and a leak checker finds them reachable.
struct KeptRecords {
    std::vector<std::unique_ptr<glblInfo>> records;
    std::vector<std::unique_ptr<PlayerTable>> tables;
};
KeptRecords* keptRecords = nullptr;

// Frees `p` now, or leaves it to the end of the process.
template <class T>
void release(std::unique_ptr<T>& p, std::vector<std::unique_ptr<T>> KeptRecords::*list) {
    if (keptRecords) (keptRecords->*list).push_back(std::move(p));
    p.reset();
}

void globalStatistics(const Settings& settings, glblInfo& g, const Workers& w) {
    MapChanges(g, w);
    PlayersPerMap(g, w);
    FragsDeathsSuis(g, w);
    FillweapFDMatrix(g, w);
    DaysAndHours(g, settings);
}

void playerStatistics(glblInfo& g, PlayerList& players, const Workers& w) {
    plSeenInMaps(g, players, w);
    plFragsDeathsSuis(g, players, w);
    plFPH(g, players);
    plNettoPercent(g, players);
}

void playerPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor) {
    std::printf("        Generating the %s Page...\n", pagelist[1]);
    PlayerNamesPage(out, paths, settings, g, players, cursor);
    std::printf("        Generating the %s Page...\n", pagelist[2]);
    PlayerNettoPage(out, paths, settings, g, players, cursor);
    std::printf("        Generating Player Stats Page(s)...\n");
    PlayerStatsPages(out, paths, settings, g, players, cursor);
    PlayerCompactPages(out, paths, settings, g, players, cursor);
}

void ranking(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
             PageCursor& cursor, const Workers& workers) {
    std::printf("Step 5: ---Ranking---\n");
    DetermineRealRankingPlayers(g, players);
    matrixInit(g);
    std::printf("        Alloced Mem for Ranking Matrix %dx%d...\n", g.rankCount, g.rankCount);
    FillMatrixWithPlayerData(g, players, workers);
    std::printf("        Calculating Ranking...\n");
    std::fflush(stdout);
    CalcRank(g, players);
    std::printf("        Generating Ranking Frag Matrix Page...\n");
    RankingFragMatrixPage(out, paths, settings, g, players, cursor);
    std::printf("        Generating Ranking Diff Matrix Page...\n");
    RankingDiffMatrixPage(out, paths, settings, g, players, cursor);
    std::printf("        Generating Ranking Table Page...\n");
    RankingPage(out, paths, settings, g, players, cursor);
}

// A whole site from the records read: the statistics, then the pages, as
// the steps of a run after the log reader, its pages staged in `out`. The
// whole log's site and every period's are made by this.
void statisticsAndPages(
    PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, int period, const Workers& workers,
    const std::function<void()>& beforePages = [] {}) {
    PageCursor cursor;  // the player pages move it; every page of the site is of `period`
    cursor.currentPeriod = period;
    // the whole log's phases for the benchmark (the periods' go to "periods")
    const auto done = [period](std::string_view phase) {
        if (period < 0) phaseDone(phase);
    };
    globalStatistics(settings, g, workers);
    done("global tallies");

    auto table = std::make_unique<PlayerTable>();
    plyrInfoInit(*table, g.plCount);
    PlayerList& players = table->players;
    playerStatistics(g, players, workers);
    done("player tallies");
    const HiddenPlayers hidden(settings.hiddenNames, g, players);  // their names out of the site

    g.statPlayers = std::min(g.plCount, settings.maxStatPlayers);
    std::printf("Step 4: Max No. of Players with Stats %d\n", g.statPlayers);
    g.compactPlayers = compactPagesOn(paths, settings) ? g.plCount - g.statPlayers : 0;
    g.feats = computeFeats(g, settings, players, workers);
    done("feats");
    if (siteShowsRating(paths)) g.ratings = rateByDay(g, settings, workers);
    done("rating");
    if (siteShowsMatches(paths)) g.matches = indexMatches(g, settings, workers);
    boardStatistics(paths, settings, g, players, workers);  // after the matches, which it counts
    done("matches and boards");
    beforePages();
    std::printf("        Generating Main Stats Page...\n");
    StatsPage(out, paths, settings, g, players, cursor);
    done("main page");

    // the feats sorted the players by activity already, from the same order
    if (!adoptActivityOrder(g, players)) plInfoSort(g, players, kSortActivity);
    plDaysPlayed(g, settings, players, g.statPlayers + g.compactPlayers, workers);  // the players with a page
    recordSitePages(g, players, period);                            // for the other sites' links to the pages
    plWeaponDetails(g, players, g.statPlayers + g.compactPlayers);  // what only their pages show
    done("days played");
    playerPages(out, paths, settings, g, players, cursor);
    done("player pages");
    markPlayerPages(g, players);  // the pages as written, for the statistics data
    ranking(out, paths, settings, g, players, cursor, workers);
    RatingPage(out, paths, settings, g, players, cursor);
    done("ranking and rating pages");
    MatchPages(out, paths, settings, g, players, cursor);
    MapPages(out, paths, settings, g, players, cursor);
    WeaponPages(out, paths, settings, g, players, cursor);
    HistoryPage(out, paths, settings, g, players, cursor);
    done("match, map, weapon and history pages");
    StatsDataFiles(out, paths, settings, g, players, cursor);
    done("stats.json");
    SharingFiles(out, paths, settings, g, players, cursor);
    done("cards and feed");
    release(table, &KeptRecords::tables);
}

// Each period's site, in zo.cfg order, into its folder below the whole
// log's: "Period NAME: Frag Lines N", then what a run on a log holding only
// the period's frag lines prints once it has read them.
void periodSites(PageOutput& out, const pathSet& paths, const Settings& settings, glblInfo& g, const glblInfo& base,
                 const Workers& workers, PeriodFolders& folders) {
    for (size_t k = 0; k < g.periods.size(); ++k) {
        const PeriodOfPlay& period = g.periods[k];
        std::printf("Period %s: Frag Lines %d\n", period.name.c_str(), period.lineCount);
        pathSet sitePaths = periodPaths(paths, period.name);
        preparePeriodSite(paths, sitePaths, folders);
        glblInfo site = base;
        site.sitePages = g.sitePages;  // the whole log's pages known by now
        periodRecords(g, static_cast<int>(k), site);
        statisticsAndPages(out, sitePaths, settings, site, static_cast<int>(k), workers);
        periodDone(g, site);
    }
}

// The file of `files` modified last (the first of equals); the first file when
// no file's time can be read.
std::string newestFile(const std::vector<std::string>& files) {
    const std::string* newest = nullptr;
    struct timespec best {};
    for (const std::string& name : files) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0) continue;
        const struct timespec& t = st.st_mtim;
        if (!newest || t.tv_sec > best.tv_sec || (t.tv_sec == best.tv_sec && t.tv_nsec > best.tv_nsec)) {
            newest = &name;
            best = t;
        }
    }
    return newest ? *newest : files.front();
}

// Opens the site's folders and those of its periods that exist (refusing
// what a run must not write through), takes the site lock into `lock` and
// finishes what an interrupted run left. `site` gets one page of each
// folder of the site.
Recovery takeSite(const pathSet& paths, const Settings& settings, FileTransaction& files,
                  std::unique_ptr<SiteLock>& lock, std::vector<std::string>& site) {
    site = sitePageNames(paths);
    for (std::string& page : periodPageNames(paths, settings.periods)) site.push_back(std::move(page));
    if (!paths.archive.empty()) site.push_back(archiveIndexPath(paths));  // committed with the pages
    files.openSiteFolders(site);
    lock = std::make_unique<SiteLock>(folderOf(site.front()));
    files.siteLocked(lock->held());
    return recoverPages(files, site, lock->held());
}

// `zedostats --recover`: finishes the pages of an interrupted run and
// removes the temporary files of runs killed before their journal, and
// nothing more. What it found and did goes to standard error; the console
// keeps the lines of the settings that every run prints.
void recoverSite() {
    pathSet paths;
    Settings settings;
    glblInfo g;
    glblInfoInit(g);
    paths.cfgFile = kCfgFile;
    readCFGfile(paths, settings);
    setHTMLpaths(paths, settings, g);
    const std::unique_ptr<FileSystem> disk = runFileSystem();
    FileTransaction files(*disk, paths.path);
    std::unique_ptr<SiteLock> lock;
    std::vector<std::string> site;
    const Recovery recovery = takeSite(paths, settings, files, lock, site);
    long removed = 0;
    for (const std::string& page : site) {
        int folder = -1;
        std::string key, why;
        if (files.openFolder(page, folder, key, why) == 0) removed += files.removeStaleTemporaries(folder);
    }
    if (removed > 0)
        diagnose("removed the temporary files of runs killed before they put their pages in place: " +
                 std::to_string(removed));
    if (!recovery.journal && removed == 0) diagnose("no interrupted run to finish");
}

}  // namespace

namespace {

// The run from the command line on, into the records made for it.
void makeSite(const std::vector<std::string>& args, pathSet& paths, Settings& settings, glblInfo& g) {
    phaseDone("");  // the clock of the phases starts
    paths.cfgFile = kCfgFile;
    if (args.size() >= 2) {
        paths.logFiles.assign(args.begin() + 1, args.end());
    } else {
        paths.logFiles.assign(1, kDefaultLog);
    }
    paths.logFile = paths.logFiles.front();
    for (const std::string& name : paths.logFiles) std::printf("Log File: <%s>\n", name.c_str());

    readCFGfile(paths, settings);
    setHTMLpaths(paths, settings, g);
    std::printf("Sys Date: Short <%s> &\n          Long  <%s>\n", g.sysDateShort.c_str(), g.sysDateLong.c_str());
    const std::string logDate = filedate(newestFile(paths.logFiles), 3);
    std::printf("Log Date: <%s>\n", logDate.c_str());

    // The run's thread count, read once and handed down: to the reader and
    // its decompressing thread, and to the tallies. It is read here, where
    // the work that uses threads begins, so that its warning (if any) comes
    // after the lines above.
    const int threads = workerThreads();
    LogReadOptions reading;
    reading.threads = threads;
    reading.nameRules = &settings.nameRules;
    reading.keepSpellings = !settings.periods.empty();  // the periods name their players as spelled there
    // The run's files: staged in one transaction, committed at the end.
    const std::unique_ptr<FileSystem> disk = runFileSystem();
    FileTransaction files(*disk, paths.path);
    files.precompress(settings.precompress == "gzip");
    std::unique_ptr<SiteLock> lock;
    auto site = [&] {
        std::vector<std::string> folders;
        makeBoardFolders(paths);  // the maps' and weapons' folders, opened with the others
        takeSite(paths, settings, files, lock, folders);
    };
    // With an archive the site is taken first: the lock covers the archive
    // from its reading to the commit.
    std::optional<ArchiveRun> archive;
    if (!paths.archive.empty()) {
        makeArchiveFolder(paths);
        site();
        archive.emplace(paths, files, threads);
        archive->readingOptions(reading);
    }
    try {
        readLOGparse(paths, g, reading);
    } catch (const Fatal&) {
        struct stat st {};
        if (args.size() < 2 && ::stat(kDefaultLog, &st) != 0 && errno == ENOENT)
            diagnose(
                "no log file was given, and the default log file u.tst is not in the working directory "
                "(zedostats --help)");
        throw;
    }
    if (archive) archive->readDone();
    reportUnusedNameRules(paths, settings);
    std::fflush(stdout);
    phaseDone("log read");
    const Workers workers = Workers::forRun(threads);
    if (settings.pagesByName()) {
        // Each player's page name, given once for the run (and kept in the
        // archive, when there is one, for every later run).
        PageNameBook thisRun;
        g.plPages = playerPageNames(g.plNames, archive ? archive->pageNames() : thisRun);
    }
    findPeriods(settings, g);
    findSitePages(g, paths, settings, workers);
    const glblInfo base = g.periods.empty() ? glblInfo{} : periodBase(g);

    PeriodFolders folders(files);  // gone before the run's files, so its new folders are empty by then
    PageOutput out{files, threads, &folders};
    // One run per site at a time: without an archive, a later run waits once
    // the whole log's statistics are done, with its logs read, so a run held
    // up by a slow log keeps no other run waiting.
    statisticsAndPages(out, paths, settings, g, -1, workers, [&] {
        if (!lock) site();
    });
    warnUnusedHides(paths.cfgFile, settings.hiddenNames);  // the whole log's players were asked
    periodSites(out, paths, settings, g, base, workers, folders);
    phaseDone("periods");
    if (archive) archive->stage(files, paths);
    files.commit();  // the whole site, every period's and the archive at once
    folders.keep();
    phaseDone("commit");
}

}  // namespace

void zedostats(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[1] == "--version") {
        std::printf("zedostats %s\n", kProgramVersion);
        return;
    }
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        printHelp();
        return;
    }
    if (args.size() == 2 && args[1] == "--archive-log") {
        if (const int status = writeArchiveAsLog(kCfgFile)) throw Fatal{status};
        return;
    }
    if (args.size() == 2 && args[1] == "--recover") {
        recoverSite();
        return;
    }
    if (args.size() >= 2 && args[1] == "--init") {
        initSite(args);
        return;
    }
    pathSet paths;
    std::printf("Sytem: Unix-like!\n");
    Settings settings;
    auto records = std::make_unique<glblInfo>();
    glblInfo& g = *records;
    glblInfoInit(g);
    try {
        makeSite(args, paths, settings, g);
    } catch (const std::bad_alloc&) {
        // the records go as it leaves; the reader counts what it merged
        throw OutOfMemory{
            std::max<std::uint64_t>(g.fragLines.size(), static_cast<std::uint64_t>(std::max(g.fragLineCount, 0)))};
    }
    release(records, &KeptRecords::records);
}

void keepRecordsToTheEnd() {
    if (!keptRecords) keptRecords = new KeptRecords;  // never freed: the process's end takes it
}

int runZedostats(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    int status = 0;
    try {
        zedostats(args);
    } catch (const Fatal& fatal) {
        status = fatal.status;
    } catch (const OutOfMemory& oom) {
        std::printf("Out of memory...\n");
        diagnoseOutOfMemory(static_cast<long long>(oom.fragLines));
        status = 1;
    } catch (const std::bad_alloc&) {
        std::printf("Out of memory...\n");
        diagnoseOutOfMemory(-1);  // before the run's records were made
        status = 1;
    } catch (const std::system_error& e) {
        // a thread that could not be started (an address-space or a
        // process limit)
        diagnose(std::string("out of system resources: ") + e.what());
        status = 1;
    }
    phaseDone("records freed");
    reportHiddenWarnings();  // the templates' warnings past the cap
    reportPhases();
    std::fflush(stdout);
    return status;
}

}  // namespace zedo
