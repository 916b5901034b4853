// The run driver: the fixed sequence of steps of one run.
#include "main/driver.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <new>

#include "base/dates.h"
#include "config/config.h"
#include "main/process.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "reader/log_reader.h"
#include "site/page_target.h"
#include "site/pages.h"
#include "site/period_sites.h"
#include "site/site_files.h"
#include "stats/periods_of_play.h"
#include "stats/stats.h"

namespace zedo {

namespace {

constexpr const char* kVersion = "1.95 05.10.98";  // shown in the usage text
#ifdef ZEDO_VERSION
constexpr const char* kProgramVersion = ZEDO_VERSION;  // the project's version
#else
constexpr const char* kProgramVersion = "unknown";
#endif
constexpr const char* kDefaultLog = "u.tst";
constexpr const char* kCfgFile = "zo.cfg";

void printUsage(const std::string& invokedAs) {
    std::printf("->>%s<<- v%s :  [log file]\n", invokedAs.c_str(), kVersion);
    std::printf("   Log file: has to be an OrvanDMmod modified log file from Unreal.\n");
    std::printf("             default: u.tst\n");
    std::printf("   e.g.:  %s u.log\n", invokedAs.c_str());
}

void globalStatistics(glblInfo& g) {
    MapChanges(g);
    PlayersPerMap(g);
    FragsDeathsSuis(g);
    FillweapFDMatrix(g);
}

void playerStatistics(glblInfo& g, PlayerList& players) {
    plSeenInMaps(g, players);
    plFragsDeathsSuis(g, players);
    plFPH(g, players);
    plNettoPercent(g, players);
}

void playerPages(pathSet& paths, glblInfo& g, PlayerList& players) {
    std::printf("        Generating the %s Page...\n", pagelist[1]);
    PlayerNamesPage(paths, g, players);
    std::printf("        Generating the %s Page...\n", pagelist[2]);
    PlayerNettoPage(paths, g, players);
    std::printf("        Generating Player Stats Page(s)...\n");
    PlayerStatsPages(paths, g, players);
}

void ranking(pathSet& paths, glblInfo& g, PlayerList& players) {
    std::printf("Step 5: ---Ranking---\n");
    DetermineRealRankingPlayers(g, players);
    matrixInit(g);
    FillMatrixWithPlayerData(g, players);
    std::printf("        Calculating Ranking...\n");
    std::fflush(stdout);
    CalcRank(g, players);
    std::printf("        Generating Ranking Frag Matrix Page...\n");
    RankingFragMatrixPage(paths, g, players);
    std::printf("        Generating Ranking Diff Matrix Page...\n");
    RankingDiffMatrixPage(paths, g, players);
    std::printf("        Generating Ranking Table Page...\n");
    RankingPage(paths, g, players);
}

// A whole site from the records read: the statistics, then the pages, as
// the steps of a run after the log reader. The whole log's site and every
// period's are made by this.
void statisticsAndPages(pathSet& paths, glblInfo& g) {
    globalStatistics(g);

    PlayerTable table;
    plyrInfoInit(table, g.plCount);
    PlayerList& players = table.players;
    playerStatistics(g, players);

    g.statPlayers = g.plCount <= kMaxStatPlayers - 1 ? g.plCount : kMaxStatPlayers;
    std::printf("Step 4: Max No. of Players with Stats %d\n", g.statPlayers);
    std::printf("        Generating Main Stats Page...\n");
    StatsPage(paths, g, players);

    plInfoSort(g, players, kSortActivity);
    playerPages(paths, g, players);
    ranking(paths, g, players);
}

// Each period's site, in zo.cfg order, into its folder below the whole
// log's: "Period NAME: Frag Lines N", then what a run on a log holding only
// the period's frag lines prints once it has read them.
void periodSites(const pathSet& paths, glblInfo& g, const glblInfo& base, PeriodFolders& folders) {
    for (size_t k = 0; k < g.periods.size(); ++k) {
        const PeriodOfPlay& period = g.periods[k];
        std::printf("Period %s: Frag Lines %d\n", period.name.c_str(), period.lineCount);
        pathSet sitePaths = periodPaths(paths, period.name);
        preparePeriodSite(paths, sitePaths, folders);
        glblInfo site = base;
        periodRecords(g, static_cast<int>(k), site);
        statisticsAndPages(sitePaths, site);
        periodDone(g, site);
    }
}

}  // namespace

std::vector<std::string> logFileList(const pathSet& paths) {
    if (!paths.logFiles.empty()) return paths.logFiles;
    return {paths.logFile};
}

namespace {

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

}  // namespace

void zedostats(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[1] == "--version") {
        std::printf("zedostats %s\n", kProgramVersion);
        return;
    }
    if (args.size() >= 2 && args[1] == "--init") {
        initSite(args);
        return;
    }
    pathSet paths;
    std::printf("Sytem: Unix-like!\n");
    glblInfo g;
    glblInfoInit(g);
    paths.cfgFile = kCfgFile;
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        printUsage(args[0]);
        return;
    }
    if (args.size() >= 2) {
        paths.logFiles.assign(args.begin() + 1, args.end());
    } else {
        paths.logFiles.assign(1, kDefaultLog);
    }
    paths.logFile = paths.logFiles.front();
    for (const std::string& name : paths.logFiles) std::printf("Log File: <%s>\n", name.c_str());

    readCFGfile(paths, g);
    // One run per site at a time: a later run waits here, before it takes its
    // dates and reads the log.
    const SiteLock lock(folderOf(paths.path + paths.core + pagelist[0] + ".html"));
    PageRun pages(lock.held());
    setHTMLpaths(paths, g);
    std::printf("Sys Date: Short <%s> &\n          Long  <%s>\n", g.sysDateShort.c_str(), g.sysDateLong.c_str());
    const std::string logDate = filedate(newestFile(paths.logFiles), 3);
    std::printf("Log Date: <%s>\n", logDate.c_str());

    readLOGparse(paths, g);
    std::fflush(stdout);
    findPeriods(g);
    const glblInfo base = g.periods.empty() ? glblInfo{} : periodBase(g);

    PeriodFolders folders;
    statisticsAndPages(paths, g);
    periodSites(paths, g, base, folders);
    commitPages();  // the whole site and every period's at once
    folders.keep();
}

int runZedostats(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    int status = 0;
    try {
        zedostats(args);
    } catch (const Fatal& fatal) {
        status = fatal.status;
    } catch (const std::bad_alloc&) {
        std::printf("Out of memory...\n");
        status = 1;
    }
    std::fflush(stdout);
    return status;
}

}  // namespace zedo
