// The configuration file and the derivation of every link, output and
// template file name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/strings.h"
#include "config/config.h"
#include "config/setting_names.h"
#include "input/piece_reader.h"
#include "model/records.h"
#include "model/vocabulary.h"

namespace zedo {

namespace {

// The settings by their place in cfgKeyWords.
enum CfgSetting : size_t {
    kSetPath,
    kSetCore,
    kSetHead,
    kSetDir,
    kSetNoOfDaysRanked,
    kSetPlDir,
    kSetMultiKillSeconds,
    kSetDayStartsAt,
    kSetPeriod,  // on as many lines as wanted
    kSetTitle,
    kSetMaxPlayers,
};

}  // namespace

const std::array<const char*, 11> cfgKeyWords = {"set path ",
                                                 "set core ",
                                                 "set head ",
                                                 "set dir ",
                                                 "set NoOfDaysRanked ",
                                                 "set pldir ",
                                                 "set MultiKillSeconds ",
                                                 "set DayStartsAt ",
                                                 "set period ",
                                                 "set title ",
                                                 "set MaxPlayers "};

namespace {

// A setting that takes a whole number from `low` to `high`, and its default.
struct NumberSetting {
    int low, high, fallback;
};
constexpr NumberSetting kMultiKillSeconds{1, 60, 3};
constexpr NumberSetting kDayStartsAt{0, 23, 6};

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

// Whether a name put after the page folder leads out of it: an absolute
// name, or ".." as one of its parts.
bool leavesFolder(std::string_view name) {
    if (name.starts_with('/')) return true;
    while (!name.empty()) {
        const size_t slash = std::min(name.find('/'), name.size());
        if (name.substr(0, slash) == "..") return true;
        name.remove_prefix(std::min(slash + 1, name.size()));
    }
    return false;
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
    g.siteTitle.clear();
}

// The MaxPlayers value: a whole number from 1 to kStatPlayersLimit, digits
// only; anything else is refused (false) and the value before holds.
bool storeMaxPlayers(std::string_view value, glblInfo& g) {
    if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return false;
    value.remove_prefix(std::min(value.find_first_not_of('0'), value.size()));
    if (value.size() > 6) return false;
    const int n = textToInt(value);
    if (n < 1 || n > kStatPlayersLimit) return false;
    g.maxStatPlayers = n;
    g.maxStatPlayersSet = true;
    return true;
}

// Stores the value of setting `keyword`; false when the value is refused.
bool storeSetting(size_t keyword, std::string_view value, pathSet& paths, glblInfo& g) {
    switch (keyword) {
        case kSetPath: paths.path = value; break;
        case kSetCore: paths.core = value; break;
        case kSetHead: paths.head = value; break;
        case kSetDir: paths.dir = value; break;
        case kSetNoOfDaysRanked: g.noOfDaysRanked = textToInt(value); break;
        case kSetPlDir: paths.plDir = value; break;
        case kSetTitle: g.siteTitle = value; break;
        case kSetMaxPlayers: return storeMaxPlayers(value, g);
        default: break;
    }
    return true;
}

// Why the value of setting `keyword` was refused, and what holds instead.
std::string refusal(size_t keyword, const glblInfo& g) {
    if (keyword == kSetMaxPlayers)
        return "MaxPlayers must be a whole number from 1 to " + std::to_string(kStatPlayersLimit) + "; using " +
               std::to_string(g.maxStatPlayers);
    return "value refused";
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
        if (!setting(rest, lineNo, line)) unknownSetting(rest, lineNo, line);
    }

    // The warnings that need the whole file: a folder setting without its
    // trailing slash is checked against the final path.
    void finish() {
        refuseOutside(coreLine_, paths_.core, "set core", "the pages");
        refuseOutside(plDirLine_, paths_.plDir, "set pldir", "the player pages");
        checkFolder(dirLine_, paths_.dir, paths_.path + paths_.dir + paths_.head + "Head.html",
                    "the templates are read as");
        checkFolder(plDirLine_, paths_.plDir, paths_.path + paths_.plDir + paths_.core + "Player<N>.html",
                    "the player pages are written as");
        checkPeriodFolders();
    }

private:
    // The warning for a line that starts with no setting, with the setting
    // it most likely meant.
    void unknownSetting(std::string_view rest, long lineNo, std::string_view line) {
        std::vector<std::string_view> names(cfgKeyWords.begin(), cfgKeyWords.end());
        names.push_back(kIgnoreKeyWord);
        names.push_back(kAliasKeyWord);
        const std::string meant = nearestSetting(rest, names);
        diagnoseCfgLine(paths_.cfgFile, lineNo,
                        meant.empty() ? "unknown setting" : "unknown setting (did you mean `" + meant + "`?)", line);
    }

    // Takes the setting that `rest` starts with; false when it starts with
    // no keyword.
    bool setting(std::string_view rest, long lineNo, std::string_view line) {
        for (size_t k = 0; k < cfgKeyWords.size(); ++k) {
            const std::string_view keyword = cfgKeyWords[k];
            if (rest.size() > keyword.size() && rest.starts_with(keyword)) {
                const std::string_view value = stripspaces(rest.substr(keyword.size()));
                if (k == kSetMultiKillSeconds)
                    g_.multiKillSeconds = numberSetting(value, kMultiKillSeconds, paths_.cfgFile, lineNo, line);
                else if (k == kSetDayStartsAt)
                    g_.dayStartsAt = numberSetting(value, kDayStartsAt, paths_.cfgFile, lineNo, line);
                else if (k == kSetPeriod)
                    takePeriod(value, lineNo, line);
                else if (!storeSetting(k, value, paths_, g_))
                    diagnoseCfgLine(paths_.cfgFile, lineNo, refusal(k, g_), line);
                checkValue(k, value, lineNo, line);
                return true;
            }
            if (bareKeyword(rest, keyword)) {
                if (k == kSetPeriod) takePeriod({}, lineNo, line);
                return true;
            }
        }
        for (const std::string_view keyword : {kIgnoreKeyWord, kAliasKeyWord}) {
            if (bareKeyword(rest, keyword)) return true;
            if (!rest.starts_with(keyword)) continue;
            const std::string_view value = stripspaces(rest.substr(keyword.size()));
            checkText(value, lineNo, line);
            if (keyword == kIgnoreKeyWord) {
                // Taken all the same, as written; but a list is not what it seems.
                if (value.find('/') != std::string_view::npos)
                    diagnoseCfgLine(paths_.cfgFile, lineNo, "a name never holds a slash, so this matches no name",
                                    line);
                g_.nameRules.addIgnore(value, lineNo);
            } else if (std::string why; !g_.nameRules.addAlias(value, why, lineNo)) {
                diagnoseCfgLine(paths_.cfgFile, lineNo, why, line);
            }
            return true;
        }
        return false;
    }

    struct SettingLine {
        long number = 0;  // 0: not set in the file
        std::string text;
    };

    // The warnings about one setting's value, as far as the line alone tells.
    void checkValue(size_t keyword, std::string_view value, long lineNo, std::string_view line) {
        switch (keyword) {
            case kSetCore:
                coreLine_ = {lineNo, std::string(line)};
                checkLinkName(value, lineNo, line);
                break;
            case kSetHead: checkLinkName(value, lineNo, line); break;
            case kSetDir: dirLine_ = {lineNo, std::string(line)}; break;
            case kSetPlDir: plDirLine_ = {lineNo, std::string(line)}; break;
            case kSetTitle: checkText(value, lineNo, line); break;
            default: break;
        }
    }

    // A page base name goes into links without quotes; a template base name
    // is held to the same rule, as the two are often the same.
    void checkLinkName(std::string_view value, long lineNo, std::string_view line) {
        const size_t bad = value.find_first_of(" #?<>\"'");
        if (bad == std::string_view::npos) return;
        const char c = value[bad];
        const std::string what = c == ' ' ? "a space" : c == '"' || c == '\'' ? "a quote" : std::string(1, c);
        diagnoseCfgLine(paths_.cfgFile, lineNo,
                        "the name holds " + what +
                            ", which breaks a link to the file (links are written without quotes; a space, #, ?, "
                            "<, > or a quote does not belong in them)",
                        line);
    }

    // A text that is shown on the pages or matched against the names of the
    // log: once per file, a word when it looks like UTF-8.
    void checkText(std::string_view value, long lineNo, std::string_view line) {
        if (utf8Seen_ || !holdsUtf8(value)) return;
        utf8Seen_ = true;
        diagnoseCfgLine(paths_.cfgFile, lineNo,
                        "this looks like UTF-8, but " + paths_.cfgFile +
                            " is read as Latin-1, like the logs (convert it with iconv -f UTF-8 -t LATIN1)",
                        line);
    }

    // The pages are written inside the page folder (set path): a page name
    // or a player folder that is absolute or climbs out with ".." would
    // write files elsewhere, so the run stops before it writes anything.
    void refuseOutside(const SettingLine& set, std::string_view value, std::string_view keyword, const char* what) {
        if (set.number == 0 || !leavesFolder(value)) return;
        diagnoseCfgLine(paths_.cfgFile, set.number,
                        std::string(what) + " would be written outside the page folder (" + std::string(keyword) +
                            " stays inside it: no .. and no leading /)",
                        set.text);
        throw Fatal{1};
    }

    // A folder value is put before the file names as it is: without its
    // trailing slash it names a folder only by accident.
    void checkFolder(const SettingLine& set, const std::string& value, const std::string& example, const char* effect) {
        if (set.number == 0 || value.empty() || value.back() == '/') return;
        struct stat st {};
        const std::string folder = paths_.path + value;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        diagnoseCfgLine(paths_.cfgFile, set.number,
                        "the folder name has no trailing slash, so " + std::string(effect) + " " +
                            terminalSafe(example) + ", not in the folder " + terminalSafe(folder) + "/ (write " +
                            terminalSafe(value) + "/)",
                        set.text);
    }

    pathSet& paths_;
    glblInfo& g_;
    void takePeriod(std::string_view value, long lineNo, std::string_view line) {
        if (periodSetting(value, g_, paths_.cfgFile, lineNo, line)) periodLines_.push_back({lineNo, std::string(line)});
    }

    // A period's folder is its own: not the folder of the templates or of the
    // player pages, whose files it would take for its design.
    void checkPeriodFolders() {
        const auto topFolder = [](std::string_view dir) {
            while (dir.starts_with("./")) dir.remove_prefix(2);
            return dir.substr(0, dir.find('/'));
        };
        std::vector<PeriodOfPlay> kept;
        for (size_t k = 0; k < g_.periods.size(); ++k) {
            const std::string& name = g_.periods[k].name;
            const char* what = name == topFolder(paths_.dir)     ? "the folder of the templates (set dir)"
                               : name == topFolder(paths_.plDir) ? "the folder of the player pages (set pldir)"
                                                                 : nullptr;
            if (what) {
                diagnoseCfgLine(paths_.cfgFile, periodLines_[k].number,
                                std::string("a period's folder cannot be ") + what + "; this line is skipped",
                                periodLines_[k].text);
            } else {
                kept.push_back(g_.periods[k]);
            }
        }
        g_.periods = std::move(kept);
    }

    SettingLine coreLine_;
    SettingLine dirLine_;
    SettingLine plDirLine_;
    std::vector<SettingLine> periodLines_;  // the line of each of g.periods
    bool utf8Seen_ = false;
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
    const OpenedFile opened = openForReading(cfgFile);
    if (opened.atOpen) {
        std::printf("Can't >>open<< your .cfg file...\n  <%s>\n", cfgFile.c_str());
        if (opened.error == ENOENT) return nullptr;
        diagnoseFile(cfgFile, "cannot open", opened.error);
        throw Fatal{1};
    }
    if (opened.error) readFailed(cfgFile, "cannot read", opened.error);
    if (!opened.accepted()) readFailed(cfgFile, "cannot read: not a regular file", 0);
    std::FILE* file = ::fdopen(opened.fd, "r");
    if (!file) {
        const int err = errno;
        ::close(opened.fd);
        readFailed(cfgFile, "cannot read", err);
    }
    return FilePtr(file);
}

}  // namespace

void readCFGfile(pathSet& paths, glblInfo& g) {
    setDefaults(paths, g);
    forgetWarnings(paths.cfgFile);  // its warnings are counted from here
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
    lines.finish();
    reportHiddenWarnings();  // the count of the warnings past the cap
}

void reportUnusedNameRules(const pathSet& paths, const glblInfo& g) {
    const std::vector<NameRules::Taken>& taken = g.nameRules.taken();
    for (const NameRules::Unused& unused : g.nameRules.unusedPatterns()) {
        const NameRules::Taken& setting = taken[unused.setting];
        const std::string line = std::string(setting.alias ? kAliasKeyWord : kIgnoreKeyWord) + setting.value;
        diagnoseCfgLine(paths.cfgFile, setting.line, terminalSafe(unused.pattern) + " applies to no name of the log",
                        line);
    }
}

std::string_view siteTitle(const glblInfo& g) {
    return g.siteTitle.empty() ? std::string_view("Zedo Stats") : std::string_view(g.siteTitle);
}

void setHTMLpaths(pathSet& paths, glblInfo& g) {
    std::printf(".Cfg: Path[%s] Core[%s] Head[%s] SubDir[%s] PlDir[%s]\n", paths.path.c_str(), paths.core.c_str(),
                paths.head.c_str(), paths.dir.c_str(), paths.plDir.c_str());
    std::printf(".Cfg: NoOfDaysRanked[%d] \n", g.noOfDaysRanked);
    if (!g.siteTitle.empty()) {
        std::printf(".Cfg: Title[");
        echoText(g.siteTitle);
        std::printf("] \n");
    }
    if (g.maxStatPlayersSet) std::printf(".Cfg: MaxPlayers[%d] \n", g.maxStatPlayers);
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
