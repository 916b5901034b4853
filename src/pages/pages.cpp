// The page writers. A page is written to a new temporary file next to its
// target and renamed over the target only once its template was expanded
// completely and the file was closed without error, so a failed run never
// leaves a half-written page in place of a good one, nor a temporary file.
#include "zedo/pages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zedo/parse.h"

namespace zedo {

namespace {

// The open-error texts of the single pages and of the player pages.
constexpr const char* kPageOpenError = "Can't >>open<< write your HTML file...\n  <%s>\n";
constexpr const char* kPlayerOpenError = "Can't >>open<< write your subHTML file...\n  <%s>\n";

std::string directoryOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

// False when `target` can name no page file: it has no file name part, it is
// a directory, or it exists and may not be written (opening it for writing
// would fail).
bool targetUsable(const std::string& target) {
    if (target.empty() || target.back() == '/') return false;
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0) return true;  // absent: the rename creates it
    if (S_ISDIR(st.st_mode)) return false;
    return ::access(target.c_str(), W_OK) == 0;
}

// The permissions a newly created file gets: read and write for all, less
// the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// A temporary file in the target's directory. Unless committed, it is closed
// and removed when the object goes away.
class PageFile {
public:
    explicit PageFile(const std::string& target) : target_(target) {}
    ~PageFile() { discard(); }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    bool open() {
        if (!targetUsable(target_)) return false;
        std::string name = directoryOf(target_) + "/.zedo-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return false;
        tempName_ = name;
        if (::fchmod(fd, newFileMode()) != 0 || !(file_ = ::fdopen(fd, "w"))) {
            ::close(fd);
            return false;
        }
        return true;
    }

    std::FILE* stream() const { return file_; }

    // Closes the file and puts it in place of the target.
    bool commit() {
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        ok = ok && std::rename(tempName_.c_str(), target_.c_str()) == 0;
        if (ok) tempName_.clear();
        return ok;
    }

private:
    void discard() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (!tempName_.empty()) std::remove(tempName_.c_str());
        tempName_.clear();
    }

    std::string target_;
    std::string tempName_;
    std::FILE* file_ = nullptr;
};

[[noreturn]] void openFailed(const char* format, const std::string& target) {
    std::printf(format, target.c_str());
    throw Fatal{1};
}

// Writes the page `target` from `templateName`. `beforeExpand` runs after the
// "Writing..." line, just before the template is expanded.
template <class Fn>
void writePage(const std::string& target, const std::string& templateName, const char* openError,
               pathSet& paths, glblInfo& g, PlayerList& players, Fn&& beforeExpand) {
    PageFile page(target);
    if (!page.open()) openFailed(openError, target);
    std::printf("        Writing... <%s>\n", target.c_str());
    beforeExpand();
    ReadHeaderInsertData(templateName, page.stream(), paths, g, players);
    if (!page.commit()) openFailed(openError, target);
}

void singlePage(int p, pathSet& paths, glblInfo& g, PlayerList& players) {
    writePage(paths.pageFile[p], paths.pageHead[p], kPageOpenError, paths, g, players, [] {});
}

}  // namespace

void StatsPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(0, paths, g, players); }

void PlayerNamesPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(1, paths, g, players); }

void PlayerNettoPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(2, paths, g, players); }

void PlayerStatsPages(pathSet& paths, glblInfo& g, PlayerList& players) {
    const int count = g.statPlayers < static_cast<int>(players.size()) ? g.statPlayers
                                                                     : static_cast<int>(players.size());
    for (int i = 0; i < count; ++i) {
        const std::string target = paths.plFileBase + std::to_string(players[i]->index) + ".html";
        writePage(target, paths.pageHead[3], kPlayerOpenError, paths, g, players, [&] { g.curPlayer = i; });
    }
}

void RankingPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(4, paths, g, players); }

void RankingDiffMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(6, paths, g, players); }

void RankingFragMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(7, paths, g, players); }

}  // namespace zedo
