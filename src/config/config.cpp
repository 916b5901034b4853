// The configuration file and the derivation of every link, output and
// template file name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "base/dates.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/strings.h"
#include "config/config.h"
#include "input/piece_reader.h"
#include "model/records.h"
#include "model/vocabulary.h"

namespace zedo {

const std::array<const char*, 9> cfgKeyWords = {"set path ",
                                                "set core ",
                                                "set head ",
                                                "set dir ",
                                                "set NoOfDaysRanked ",
                                                "set pldir ",
                                                "set MultiKillSeconds ",
                                                "set DayStartsAt ",
                                                "set period "};

namespace {

// A setting that takes a whole number from `low` to `high`, and its default.
struct NumberSetting {
    int low, high, fallback;
};
constexpr NumberSetting kMultiKillSeconds{1, 60, 3};
constexpr NumberSetting kDayStartsAt{0, 23, 6};
constexpr size_t kPeriodKeyWord = 8;  // "set period ", on as many lines as wanted

// The value of a number setting: the whole number `value` when it is one
// from low to high; otherwise a warning for line `lineNo` and the default.
int numberSetting(std::string_view value, const NumberSetting& range, const std::string& cfgFile, long lineNo,
                  std::string_view line) {
    const bool digits =
        !value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string_view::npos;
    const int n = digits ? textToInt(value) : -1;
    if (digits && n >= range.low && n <= range.high) return n;
    const std::string what = "not a whole number from " + std::to_string(range.low) + " to " +
                             std::to_string(range.high) + "; using " + std::to_string(range.fallback);
    diagnoseCfgLine(cfgFile, lineNo, what, line);
    return range.fallback;
}

// A period line's value, "NAME DAYS": the period it sets, or a warning for
// line `lineNo` and nothing.
bool periodSetting(std::string_view value, glblInfo& g, const std::string& cfgFile, long lineNo,
                   std::string_view line) {
    const size_t gap = value.find(' ');
    const std::string_view name = value.substr(0, gap);
    const std::string_view days = gap == std::string_view::npos ? std::string_view{} : stripspaces(value.substr(gap));
    const char* what = nullptr;
    if (name.empty() || days.empty() || days.find(' ') != std::string_view::npos) {
        what = "not a period name and a number of days (set period NAME DAYS)";
    } else if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
               std::string_view::npos) {
        what = "a period's name (its folder) is made of letters, digits, - and _ only";
    } else if (days.size() > 4 || days.find_first_not_of("0123456789") != std::string_view::npos ||
               textToInt(days) < 1 || textToInt(days) > 3650) {
        what = "a period's days are a whole number from 1 to 3650";
    } else {
        for (const PeriodOfPlay& p : g.periods) {
            if (p.name == name) what = "a period of this name is set already; this line is skipped";
        }
    }
    if (what) {
        diagnoseCfgLine(cfgFile, lineNo, what, line);
        return false;
    }
    PeriodOfPlay period;
    period.name = name;
    period.days = textToInt(days);
    g.periods.push_back(period);
    return true;
}

// The player identity settings, read like the others.
constexpr std::string_view kIgnoreKeyWord = "set ignore ";
constexpr std::string_view kAliasKeyWord = "set alias ";

void setDefaults(pathSet& paths, glblInfo& g) {
    paths.dir = "headers/";
    paths.plDir = "players/";
    paths.head = "ZedoStats";
    paths.core = "ZedoStats";
    g.noOfDaysRanked = 7;
    g.multiKillSeconds = kMultiKillSeconds.fallback;
    g.dayStartsAt = kDayStartsAt.fallback;
    g.periods.clear();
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

// Whether `text` is a keyword with nothing after it but spaces, its own
// trailing space included or not ("set path", "set path   ").
bool bareKeyword(std::string_view text, std::string_view keyword) { return stripspaces(text) == stripspaces(keyword); }

// One line of the configuration file, or one piece of a longer line.
class CfgLineReader {
public:
    CfgLineReader(pathSet& paths, glblInfo& g) : paths_(paths), g_(g) {}

    // `piece` as read (its line end included when it has one); `endsBeforeNext`
    // when a line end or the end of the file follows it directly.
    void read(std::string_view piece, bool endsBeforeNext) {
        const bool endsLine = !piece.empty() && piece.back() == '\n';
        const long lineNo = lineNo_;
        const bool continues = continues_;
        if (endsLine) ++lineNo_;
        continues_ = !endsLine;
        if (continues && inComment_) return;  // the rest of a long comment
        inComment_ = false;

        std::string_view line = asCString(piece);
        if (line.empty() || line[0] == '\n') return;
        if (line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r' && (endsLine || endsBeforeNext)) line.remove_suffix(1);
        const size_t lead = line.find_first_not_of(' ');
        if (lead == std::string_view::npos) return;
        const std::string_view rest = line.substr(lead);
        if (rest.starts_with("//") || rest.starts_with("#")) {
            inComment_ = true;
            return;
        }
        if (!setting(rest, lineNo, line)) diagnoseCfgLine(paths_.cfgFile, lineNo, "unknown setting", line);
    }

private:
    // Takes the setting that `rest` starts with; false when it starts with
    // no keyword.
    bool setting(std::string_view rest, long lineNo, std::string_view line) {
        for (size_t k = 0; k < cfgKeyWords.size(); ++k) {
            const std::string_view keyword = cfgKeyWords[k];
            if (rest.size() > keyword.size() && rest.starts_with(keyword)) {
                const std::string_view value = stripspaces(rest.substr(keyword.size()));
                if (k == 6)
                    g_.multiKillSeconds = numberSetting(value, kMultiKillSeconds, paths_.cfgFile, lineNo, line);
                else if (k == 7)
                    g_.dayStartsAt = numberSetting(value, kDayStartsAt, paths_.cfgFile, lineNo, line);
                else if (k == kPeriodKeyWord)
                    periodSetting(value, g_, paths_.cfgFile, lineNo, line);
                else
                    storeSetting(k, value, paths_, g_);
                return true;
            }
            if (bareKeyword(rest, keyword)) {
                if (k == kPeriodKeyWord) periodSetting({}, g_, paths_.cfgFile, lineNo, line);
                return true;
            }
        }
        for (const std::string_view keyword : {kIgnoreKeyWord, kAliasKeyWord}) {
            if (bareKeyword(rest, keyword)) return true;
            if (!rest.starts_with(keyword)) continue;
            const std::string_view value = stripspaces(rest.substr(keyword.size()));
            if (keyword == kIgnoreKeyWord) {
                // Taken all the same, as written; but a list is not what it seems.
                if (value.find('/') != std::string_view::npos)
                    diagnoseCfgLine(paths_.cfgFile, lineNo, "a name never holds a slash, so this matches no name",
                                    line);
                g_.nameRules.addIgnore(value);
            } else if (std::string why; !g_.nameRules.addAlias(value, why)) {
                diagnoseCfgLine(paths_.cfgFile, lineNo, why, line);
            }
            return true;
        }
        return false;
    }

    pathSet& paths_;
    glblInfo& g_;
    long lineNo_ = 1;         // line ends counted so far, plus one
    bool continues_ = false;  // the next piece continues the current line
    bool inComment_ = false;  // the current line is a comment
};

[[noreturn]] void readFailed(const std::string& cfgFile, std::string_view what, int err) {
    std::printf("Error during .cfg read...\n");
    diagnoseFile(cfgFile, what, err);
    throw Fatal{1};
}

// Opens the configuration file for reading without blocking on a FIFO or a
// device. Null when there is none (the defaults hold); a file that exists but
// cannot be opened, or that is not a regular file, ends the run.
FilePtr openCfgFile(const std::string& cfgFile) {
    const int fd = ::open(cfgFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        std::printf("Can't >>open<< your .cfg file...\n  <%s>\n", cfgFile.c_str());
        if (err == ENOENT) return nullptr;
        diagnoseFile(cfgFile, "cannot open", err);
        throw Fatal{1};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        readFailed(cfgFile, "cannot read", err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        readFailed(cfgFile, "cannot read: not a regular file", 0);
    }
    std::FILE* file = ::fdopen(fd, "r");
    if (!file) {
        const int err = errno;
        ::close(fd);
        readFailed(cfgFile, "cannot read", err);
    }
    return FilePtr(file);
}

}  // namespace

void readCFGfile(pathSet& paths, glblInfo& g) {
    setDefaults(paths, g);
    FilePtr file = openCfgFile(paths.cfgFile);
    if (!file) {
        std::printf("Using default '.' pathes!\n");
        std::printf("Machine: Unixlike e.g. Linux i386,Ultrix, Alpha\n");
        return;
    }
    // Each piece is handled once the next one is known, so that a carriage
    // return at the end of a piece is seen to stand before a line end.
    PieceReader reader(file.get(), UINT64_MAX, 4096);
    CfgLineReader lines(paths, g);
    std::string current;
    bool have = false;
    std::string_view piece;
    while (reader.next(piece)) {
        if (have) lines.read(current, piece.front() == '\n');
        current.assign(piece);
        have = true;
    }
    const int err = errno;
    if (reader.error()) readFailed(paths.cfgFile, "cannot read", err);
    if (have) lines.read(current, true);  // the end of the file ends the line
}

void setHTMLpaths(pathSet& paths, glblInfo& g) {
    std::printf(".Cfg: Path[%s] Core[%s] Head[%s] SubDir[%s] PlDir[%s]\n", paths.path.c_str(), paths.core.c_str(),
                paths.head.c_str(), paths.dir.c_str(), paths.plDir.c_str());
    std::printf(".Cfg: NoOfDaysRanked[%d] \n", g.noOfDaysRanked);
    for (const NameRules::Taken& taken : g.nameRules.taken()) {
        std::printf(".Cfg: %s[", taken.alias ? "alias" : "ignore");
        echoText(taken.value);
        std::printf("] \n");
    }
    for (const PeriodOfPlay& period : g.periods)
        std::printf(".Cfg: period[%s %d] \n", period.name.c_str(), period.days);
    for (size_t p = 0; p < pagelist.size(); ++p) {
        const std::string page = pagelist[p];
        paths.pageLink[p] = paths.core + page + ".html";
        paths.pageFile[p] = paths.path + paths.core + page + ".html";
        paths.pageHead[p] = paths.path + paths.dir + paths.head + page + "Head.html";
    }
    paths.plLinkBase = paths.plDir + paths.core + "Player";
    paths.plFileBase = paths.path + paths.plDir + paths.core + "Player";
    g.sysDateShort = filedate(paths.logFile, 0);
    g.sysDateLong = filedate(paths.logFile, 2);
}

}  // namespace zedo
