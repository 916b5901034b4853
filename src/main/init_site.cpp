// `zedostats --init [DIR]`: lays out a new site folder with a commented
// zo.cfg, the default design in headers/ and an empty players/.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/diag.h"
#include "base/files.h"
#include "main/init_site.h"
#include "model/records.h"

namespace zedo {

namespace fs = std::filesystem;

namespace {

// The zo.cfg of a new site: every setting of zo.cfg at its default,
// commented out (title, ignore and alias with an example instead), and a
// period of a day and one of a week, which are on. Plain ASCII, which is
// also Latin-1.
constexpr std::string_view kSiteCfg =
    "// zo.cfg: the settings of this statistics site, one per line.\n"
    "// A setting is its keyword at the start of the line, then its value (spaces\n"
    "// around the value are dropped). A line that starts with // or # is a\n"
    "// comment. Save this file in Latin-1 (ISO-8859-1), like the server's logs:\n"
    "// a name written in UTF-8 matches no name of the log.\n"
    "// Each setting below is shown with its default and commented out: remove\n"
    "// the // to change it. Only the two period lines are on: without them a\n"
    "// site has no periods.\n"
    "\n"
    "// Folder of the pages, put before every page and template file name\n"
    "// (with its trailing /).\n"
    "//set path ./\n"
    "// Base name of the pages (ZedoStats.html, ZedoStatsPlayerNames.html, ...).\n"
    "//set core ZedoStats\n"
    "// Base name of the templates (ZedoStatsHead.html, ...).\n"
    "//set head ZedoStats\n"
    "// Folder of the templates, after the folder of the pages.\n"
    "//set dir headers/\n"
    "// Folder of the player pages, inside the page folder (it must exist).\n"
    "//set pldir players/\n"
    "// The most players with a page of their own, from 1 to 100000.\n"
    "//set MaxPlayers 90\n"
    "// Shown on the console only; it changes nothing else.\n"
    "//set NoOfDaysRanked 7\n"
    "// The most seconds between two kills of one multi-kill, from 1 to 60.\n"
    "//set MultiKillSeconds 3\n"
    "// The hour at which a day of play starts, from 0 to 23 (the days played,\n"
    "// the charts and the periods count days from it).\n"
    "//set DayStartsAt 6\n"
    "// The site's name, in the title and the heading of every page of the\n"
    "// default design (default: Zedo Stats).\n"
    "//set title My Server\n"
    "\n"
    "// A site of the last DAYS days of the log, in the folder NAME inside the\n"
    "// page folder: set period NAME DAYS (NAME of letters, digits, - and _;\n"
    "// DAYS from 1 to 3650), on as many lines as wanted. Every page links to\n"
    "// the same page of the other sites. A folder of a period removed here is\n"
    "// left as it is.\n"
    "set period day 1\n"
    "set period week 7\n"
    "\n"
    "// Leave out every frag line of a name; * stands for any text, ? for one\n"
    "// character, letters a-z match either case. One name or pattern per line\n"
    "// (default: none).\n"
    "//set ignore Player\n"
    "\n"
    "// One player with several names: the first name, exactly as it is to be\n"
    "// shown, then the other names (or patterns), separated by /.\n"
    "// Merging names changes the player numbers; the next run removes the\n"
    "// pages of the old numbers.\n"
    "//set alias Mephisto/Meph/[CZ]Meph*\n"
    "\n"
    "// The player pages' names: byname names each page after its player\n"
    "// (players/ZedoStatsPlayer-john.html), an address that stays with the player\n"
    "// for life (docs/setup.md); numbered (the default) numbers them in order of\n"
    "// first appearance, which changes when old logs go.\n"
    "//set PlayerPages numbered\n"
    "set PlayerPages byname\n"
    "\n"
    "// A gzip copy NAME.gz beside each page and data file that changed, for a\n"
    "// web server that serves such copies as they are (docs/webserver/);\n"
    "// default: none.\n"
    "//set precompress gzip\n"
    "\n"
    "// The players past MaxPlayers get a compact page of their own (their card,\n"
    "// rating, rivals and days) when the compact template is in the template\n"
    "// folder; 0 turns those pages off.\n"
    "//set CompactPages 1\n"
    "\n"
    "// A player shown under no name: still counted in everyone's figures, but\n"
    "// with no page, in no list and named \"a hidden player\" everywhere. A name\n"
    "// or a pattern as for ignore, one per line (default: none).\n"
    "//set hide Player\n"
    "\n"
    "// The site's public address, an absolute http:// or https:// URL: with it\n"
    "// the run writes the feed (feed.atom), the chat post (discord.json) and the\n"
    "// player cards with the links that chats and forums show (default: none).\n"
    "//set siteurl https://stats.example.org/dm\n"
    "// The player cards and forum signatures (PNG), on or off.\n"
    "//set cards on\n";

// The folder of the running program, from /proc/self/exe; empty when unknown.
fs::path programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The default design: the installed one beside the program, or the source
// tree's when the program runs from its build folder. Empty when none.
fs::path designFolder(std::vector<fs::path>& looked) {
    const fs::path program = programFolder();
    if (!program.empty()) {
        const fs::path installed = (program / ".." / "share" / "zedostats" / "headers").lexically_normal();
        looked.push_back(installed);
        if (isFolder(installed)) return installed;
    }
#if defined(ZEDO_SOURCE_DIR) && defined(ZEDO_BUILD_DIR)
    std::error_code ec;
    if (!program.empty() && fs::equivalent(program, ZEDO_BUILD_DIR, ec)) {
        const fs::path source = fs::path(ZEDO_SOURCE_DIR) / "headers";
        looked.push_back(source);
        if (isFolder(source)) return source;
    }
#endif
    return {};
}

// Whether anything (a dangling link included) is at `p`.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

void report(bool created, const fs::path& p) { std::printf("%s %s\n", created ? "created" : "kept", p.c_str()); }

[[noreturn]] void failed(const fs::path& p, const char* what, int err) {
    diagnoseFile(p.string(), what, err);
    throw Fatal{1};
}

void makeFolder(const fs::path& p) {
    if (present(p)) {
        if (!isFolder(p)) failed(p, "cannot make folder", ENOTDIR);
        report(false, p);
        return;
    }
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) failed(p, "cannot make folder", ec.value());
    report(true, p);
}

// Writes `text` to a new file `p`; a file that is there already is kept.
void writeNewFile(const fs::path& p, std::string_view text) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) {
            report(false, p);
            return;
        }
        failed(p, "cannot write", errno);
    }
    int writeErr = 0;
    if (writeAll(fd, text.data(), text.size(), &writeErr) < text.size()) {
        ::close(fd);
        ::unlink(p.c_str());
        failed(p, "cannot write", writeErr);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(p.c_str());
        failed(p, "cannot write", err);
    }
    report(true, p);
}

void copyNewFile(const fs::path& from, const fs::path& to) {
    if (present(to)) {
        report(false, to);
        return;
    }
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) failed(to, "cannot write", ec.value());
    report(true, to);
}

// Copies every file of the design folder (sub-folders included) that is not
// in `to` yet, in name order; the folder's README (what the folder is, in the
// source tree) is no part of a site.
void copyDesign(const fs::path& from, const fs::path& to) {
    makeFolder(to);
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) entries.push_back(e);
    if (ec) failed(from, "cannot read", ec.value());
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& e : entries) {
        const fs::path target = to / e.path().filename();
        if (e.path().filename() == "README.md") continue;
        if (e.is_directory(ec)) {
            copyDesign(e.path(), target);
        } else if (e.is_regular_file(ec)) {
            copyNewFile(e.path(), target);
        }
    }
}

// The archive line of a new site's zo.cfg: a folder beside the site's folder
// (where the runs start), named after it, which the web server that serves
// the site's folder does not serve.
std::string archiveSetting(const fs::path& dir) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    std::string name = full.filename().string();
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.+") !=
            std::string::npos) {
        name = "zedostats";
    }
    return "// The archive: every frag line read is kept there, so that the site covers\n"
           "// all time whatever logs are rotated away (docs/archive.md). A folder the\n"
           "// web server does not serve; relative to the folder the runs start in.\n"
           "set archive ../" +
           name + ".archive/\n";
}

// `text` quoted for a POSIX shell when it needs it.
std::string shellWord(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./+,:@%") == std::string::npos;
    if (plain) return text;
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

std::string siteCfgText(const std::string& dir) { return std::string(kSiteCfg) + archiveSetting(dir); }

void initSite(const std::vector<std::string>& args) {
    if (args.size() > 3) {
        diagnose("--init takes one folder at most: zedostats --init [DIR]");
        throw Fatal{1};
    }
    const std::string dirName = args.size() == 3 ? args[2] : ".";
    if (dirName.empty()) {
        diagnose("--init: the folder name is empty");
        throw Fatal{1};
    }
    std::vector<fs::path> looked;
    const fs::path design = designFolder(looked);
    if (design.empty()) {
        std::string where;
        for (const fs::path& p : looked) where += (where.empty() ? "" : ", ") + p.string();
        diagnose("no site design found" + (where.empty() ? std::string() : " (looked in " + where + ")"));
        throw Fatal{1};
    }
    const fs::path dir = dirName;
    makeFolder(dir);
    writeNewFile(dir / "zo.cfg", siteCfgText(dir));
    copyDesign(design, dir / "headers");
    makeFolder(dir / "players");
    std::printf("next: cd %s && zedostats LOG\n", shellWord(dirName).c_str());
}

}  // namespace zedo
