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
#include "config/setting_values.h"
#include "input/piece_reader.h"
#include "model/records.h"
#include "model/vocabulary.h"

namespace zedo {

const std::array<const char*, kCfgSettingCount> cfgKeyWords = {
#define ZEDO_CFG_KEYWORD(name, keyword, kind, low, high, fallback, record, field) keyword,
    ZEDO_CFG_SETTINGS(ZEDO_CFG_KEYWORD)
#undef ZEDO_CFG_KEYWORD
};

namespace {

// Where the value of a setting goes: a path of pathSet, or a text or a
// number of the settings; none for the settings kept by code of their own
// (the periods, the name rules).
struct CfgTarget {
    std::string pathSet::*path = nullptr;
    std::string Settings::*text = nullptr;
    int Settings::*number = nullptr;
};
constexpr CfgTarget cfgTarget(std::string pathSet::*path) { return {path, nullptr, nullptr}; }
constexpr CfgTarget cfgTarget(std::string Settings::*text) { return {nullptr, text, nullptr}; }
constexpr CfgTarget cfgTarget(int Settings::*number) { return {nullptr, nullptr, number}; }
template <class Member>
constexpr CfgTarget cfgTarget(Member) {
    return {};
}

const std::array<CfgTarget, kCfgSettingCount> kCfgTargets = {{
#define ZEDO_CFG_TARGET(name, keyword, kind, low, high, fallback, record, field) cfgTarget(&record::field),
    ZEDO_CFG_SETTINGS(ZEDO_CFG_TARGET)
#undef ZEDO_CFG_TARGET
}};

// Every setting at the default of its row.
void setDefaults(pathSet& paths, Settings& settings) {
    for (size_t k = 0; k < kCfgSettings.size(); ++k) {
        const CfgTarget& to = kCfgTargets[k];
        if (to.path) paths.*to.path = kCfgSettings[k].fallback;
        if (to.text) settings.*to.text = kCfgSettings[k].fallback;
        if (to.number) settings.*to.number = cfgDefaultNumber(static_cast<CfgSetting>(k));
    }
    settings.maxStatPlayersSet = false;
    settings.periods.clear();
}

// The setting's name without "set " and its trailing space: "MaxPlayers".
std::string_view settingName(size_t setting) { return stripspaces(std::string_view(cfgKeyWords[setting]).substr(4)); }

// Whether `text` is a keyword with nothing after it but spaces, its own
// trailing space included or not ("set path", "set path   ").
bool bareKeyword(std::string_view text, std::string_view keyword) { return stripspaces(text) == stripspaces(keyword); }

// One line of the configuration file, or one piece of a longer line.
class CfgLineReader {
public:
    CfgLineReader(pathSet& paths, Settings& settings) : paths_(paths), settings_(settings) {}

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
        const std::vector<std::string_view> names(cfgKeyWords.begin(), cfgKeyWords.end());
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
                take(k, stripspaces(rest.substr(keyword.size())), lineNo, line);
                return true;
            }
            if (bareKeyword(rest, keyword)) {
                if (kCfgSettings[k].kind == CfgKind::kPeriod) takePeriod({}, lineNo, line);
                return true;
            }
        }
        return false;
    }

    // Stores the value of setting `k` where its row says, as its kind reads
    // it; a value refused gets a warning with the line.
    void take(size_t k, std::string_view value, long lineNo, std::string_view line) {
        const CfgSettingRow& row = kCfgSettings[k];
        const CfgTarget& to = kCfgTargets[k];
        int n = 0;
        switch (row.kind) {
            case CfgKind::kText: (to.path ? paths_.*to.path : settings_.*to.text) = value; break;
            case CfgKind::kNumber: settings_.*to.number = textToInt(value); break;
            case CfgKind::kRange:
                if (rangeValue(value, row.low, row.high, n)) {
                    settings_.*to.number = n;
                } else {
                    settings_.*to.number = cfgDefaultNumber(static_cast<CfgSetting>(k));
                    warn(lineNo, line,
                         "not a whole number from " + std::to_string(row.low) + " to " + std::to_string(row.high) +
                             "; using " + std::to_string(settings_.*to.number));
                }
                break;
            case CfgKind::kCount:
                if (countValue(value, row.low, row.high, n)) {
                    settings_.*to.number = n;
                    settings_.maxStatPlayersSet = true;  // MaxPlayers, the one count: echoed once set
                } else {
                    warn(lineNo, line,
                         std::string(settingName(k)) + " must be a whole number from " + std::to_string(row.low) +
                             " to " + std::to_string(row.high) + "; using " + std::to_string(settings_.*to.number));
                }
                break;
            case CfgKind::kPeriod: takePeriod(value, lineNo, line); break;
            case CfgKind::kIgnore:
            case CfgKind::kAlias: takeNameRule(row.kind == CfgKind::kAlias, value, lineNo, line); break;
            case CfgKind::kHide:
                if (!value.empty()) {
                    checkText(value, lineNo, line);
                    settings_.hiddenNames.add(value, lineNo);
                }
                break;
        }
        checkValue(k, value, lineNo, line);
    }

    void warn(long lineNo, std::string_view line, const std::string& what) {
        diagnoseCfgLine(paths_.cfgFile, lineNo, what, line);
    }

    // An ignore or an alias setting.
    void takeNameRule(bool alias, std::string_view value, long lineNo, std::string_view line) {
        if (value.empty()) return;  // only spaces after the keyword
        checkText(value, lineNo, line);
        if (!alias) {
            // Taken all the same, as written; but a list is not what it seems.
            if (value.find('/') != std::string_view::npos)
                warn(lineNo, line, "a name never holds a slash, so this matches no name");
            settings_.nameRules.addIgnore(value, lineNo);
        } else if (std::string why; !settings_.nameRules.addAlias(value, why, lineNo)) {
            warn(lineNo, line, why);
        }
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
            case kSetPlayerPages:
                if (value != "byname" && value != "numbered") {
                    settings_.playerPages = "numbered";
                    warn(lineNo, line, "PlayerPages is byname or numbered; using numbered");
                }
                break;
            case kSetPrecompress:
                if (value != "gzip" && value != "off") {
                    warn(lineNo, line, "not gzip or off; the pages are written without compressed copies");
                    settings_.precompress.clear();
                }
                break;
            case kSetSiteUrl:
                if (!siteUrlValue(value, settings_.siteUrl)) {
                    settings_.siteUrl.clear();
                    warn(lineNo, line,
                         "not an absolute http:// or https:// address (a host, then a path without spaces, quotes, "
                         "? or #); the feed, the chat post and the player cards are not written");
                }
                break;
            case kSetCards:
                if (value != "on" && value != "off") {
                    settings_.cards.clear();
                    warn(lineNo, line, "cards is on or off; using on");
                }
                break;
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
    Settings& settings_;
    void takePeriod(std::string_view value, long lineNo, std::string_view line) {
        const CfgSettingRow& row = kCfgSettings[kSetPeriod];
        PeriodOfPlay period;
        if (const char* why = periodValue(value, row.low, row.high, settings_.periods, period)) {
            warn(lineNo, line, why);
            return;
        }
        settings_.periods.push_back(period);
        periodLines_.push_back({lineNo, std::string(line)});
    }

    // A period's folder is its own: not the folder of the templates or of the
    // player pages, whose files it would take for its design.
    void checkPeriodFolders() {
        const auto topFolder = [](std::string_view dir) {
            while (dir.starts_with("./")) dir.remove_prefix(2);
            return dir.substr(0, dir.find('/'));
        };
        std::vector<PeriodOfPlay> kept;
        for (size_t k = 0; k < settings_.periods.size(); ++k) {
            const std::string& name = settings_.periods[k].name;
            const char* what = name == topFolder(paths_.dir)     ? "the folder of the templates (set dir)"
                               : name == topFolder(paths_.plDir) ? "the folder of the player pages (set pldir)"
                                                                 : nullptr;
            if (what) {
                diagnoseCfgLine(paths_.cfgFile, periodLines_[k].number,
                                std::string("a period's folder cannot be ") + what + "; this line is skipped",
                                periodLines_[k].text);
            } else {
                kept.push_back(settings_.periods[k]);
            }
        }
        settings_.periods = std::move(kept);
    }

    SettingLine coreLine_;
    SettingLine dirLine_;
    SettingLine plDirLine_;
    std::vector<SettingLine> periodLines_;  // the line of each of the periods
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

void readCFGfile(pathSet& paths, Settings& settings) {
    setDefaults(paths, settings);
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
    CfgLineReader lines(paths, settings);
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

void reportUnusedNameRules(const pathSet& paths, const Settings& settings) {
    const std::vector<NameRules::Taken>& taken = settings.nameRules.taken();
    for (const NameRules::Unused& unused : settings.nameRules.unusedPatterns()) {
        const NameRules::Taken& setting = taken[unused.setting];
        const std::string line = std::string(cfgKeyWords[setting.alias ? kSetAlias : kSetIgnore]) + setting.value;
        diagnoseCfgLine(paths.cfgFile, setting.line, terminalSafe(unused.pattern) + " applies to no name of the log",
                        line);
    }
}

std::string_view siteTitle(const Settings& settings) {
    return settings.siteTitle.empty() ? std::string_view("Zedo Stats") : std::string_view(settings.siteTitle);
}

void setHTMLpaths(pathSet& paths, const Settings& settings, glblInfo& g) {
    std::printf(".Cfg: Path[%s] Core[%s] Head[%s] SubDir[%s] PlDir[%s]\n", paths.path.c_str(), paths.core.c_str(),
                paths.head.c_str(), paths.dir.c_str(), paths.plDir.c_str());
    std::printf(".Cfg: NoOfDaysRanked[%d] \n", settings.noOfDaysRanked);
    if (!settings.siteTitle.empty()) {
        std::printf(".Cfg: Title[");
        echoText(settings.siteTitle);
        std::printf("] \n");
    }
    if (settings.maxStatPlayersSet) std::printf(".Cfg: MaxPlayers[%d] \n", settings.maxStatPlayers);
    for (const NameRules::Taken& taken : settings.nameRules.taken()) {
        std::printf(".Cfg: %s[", taken.alias ? "alias" : "ignore");
        echoText(taken.value);
        std::printf("] \n");
    }
    for (const PeriodOfPlay& period : settings.periods)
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
