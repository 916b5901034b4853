// The configuration file and the derivation of every link, output and
// template file name.
#include <cstdio>
#include <memory>

#include "zedo/parse.h"
#include "zedo/subs.h"
#include "zedo/tables.h"

namespace zedo {

// Fills the path settings and the ranking day count from defaults, lets the configuration file
// override them, then joins them into page and player file names. readCFGfile has to run before
// setHTMLpaths, which only combines what is already stored. An entry's index here is the case
// number in storeSetting, so both must change together. The trailing space belongs to each
// keyword, and no entry is a prefix of another, so a line sets one value at most.
const std::array<const char*, 6> cfgKeyWords = {"set path ", "set core ", "set head ", "set dir ",
                                                "set NoOfDaysRanked ", "set pldir "};

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void setDefaults(pathSet& paths, glblInfo& g) {
    paths.dir = "headers/";
    paths.plDir = "players/";
    paths.head = "ZedoStats";
    paths.core = "ZedoStats";
    g.noOfDaysRanked = 7;
    paths.path = "./";
}

void storeSetting(size_t keyword, std::string_view value, pathSet& paths, glblInfo& g) {
    switch (keyword) {
        case 0: paths.path = value; break;
        case 1: paths.core = value; break;
        case 2: paths.head = value; break;
        case 3: paths.dir = value; break;
        case 4: g.noOfDaysRanked = textToInt(value); break;
        case 5: paths.plDir = value; break;
        default: break;
    }
}

// One piece of the configuration file. A keyword counts only at the start
// of the line, after optional leading spaces, and only with a value after it.
void readSettingLine(std::string_view line, pathSet& paths, glblInfo& g) {
    // Only a "//" in the first column is tested here; an indented one falls through and matches no
    // keyword.
    if (line.empty() || line[0] == '\n' || line.starts_with("//")) return;
    if (line.back() == '\n') line.remove_suffix(1);
    const size_t lead = line.find_first_not_of(' ');
    if (lead == std::string_view::npos) return;
    const std::string_view rest = line.substr(lead);
    for (size_t k = 0; k < cfgKeyWords.size(); ++k) {
        const std::string_view keyword = cfgKeyWords[k];
        // The strict size test leaves a bare "set core " without effect, so the earlier value
        // stays.
        if (rest.size() > keyword.size() && rest.starts_with(keyword)) {
            storeSetting(k, stripspaces(rest.substr(keyword.size())), paths, g);
        }
    }
}

}  // namespace

void readCFGfile(pathSet& paths, glblInfo& g) {
    // Defaults go in first, so a missing file or an absent keyword still leaves usable values; a
    // repeated keyword overwrites the earlier one.
    setDefaults(paths, g);
    FilePtr file(std::fopen(paths.cfgFile.c_str(), "r"));
    if (!file) {
        std::printf("Can't >>open<< your .cfg file...\n  <%s>\n", paths.cfgFile.c_str());
        std::printf("Using default '.' pathes!\n");
        std::printf("Machine: Unixlike e.g. Linux i386,Ultrix, Alpha\n");
        return;
    }
    PieceReader reader(file.get(), UINT64_MAX, 4096);
    std::string_view piece;
    while (reader.next(piece)) readSettingLine(asCString(piece), paths, g);
    // Unlike a file that cannot be opened, a failed read ends the run, since only part of the
    // settings may be stored.
    if (reader.error()) {
        std::printf("Error during .cfg read...\n");
        throw Fatal{1};
    }
}

void setHTMLpaths(pathSet& paths, glblInfo& g) {
    std::printf(".Cfg: Path[%s] Core[%s] Head[%s] SubDir[%s] PlDir[%s]\n", paths.path.c_str(),
                paths.core.c_str(), paths.head.c_str(), paths.dir.c_str(), paths.plDir.c_str());
    std::printf(".Cfg: NoOfDaysRanked[%d] \n", g.noOfDaysRanked);
    for (size_t p = 0; p < pagelist.size(); ++p) {
        const std::string page = pagelist[p];
        // No separator is added between parts, so directory settings need their own trailing
        // slash. With the defaults, a page "X" gives link "ZedoStatsX.html", file
        // "./ZedoStatsX.html" and template "./headers/ZedoStatsXHead.html".
        paths.pageLink[p] = paths.core + page + ".html";
        paths.pageFile[p] = paths.path + paths.core + page + ".html";
        paths.pageHead[p] = paths.path + paths.dir + paths.head + page + "Head.html";
    }
    // The link omits the output path that the file name carries: "players/ZedoStatsPlayer" against
    // "./players/ZedoStatsPlayer".
    paths.plLinkBase = paths.plDir + paths.core + "Player";
    paths.plFileBase = paths.path + paths.plDir + paths.core + "Player";
    // Both dates are derived from logFile, which must be set before this call.
    g.sysDateShort = filedate(paths.logFile, 0);
    g.sysDateLong = filedate(paths.logFile, 2);
}

}  // namespace zedo
