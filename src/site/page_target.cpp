// Why a page cannot be written, told as the admin can act on it, and the
// folders of a site's pages.
#include "site/page_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/diag.h"
#include "base/files.h"
#include "model/vocabulary.h"
#include "publish/folders.h"
#include "tables/map_tables.h"
#include "tables/weapon_tables.h"

namespace zedo {

namespace {

// 0 when the effective user may access `path` as `mode` says, else errno.
int accessError(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

std::vector<std::string> sitePageNames(const pathSet& paths) {
    std::vector<std::string> pages{paths.pageFile[kPageMain]};
    for (size_t p = 0; p < paths.pageFile.size(); ++p)
        if (p != kPageMain && p != kPagePlayerStats && p != kPageBestOfs && !paths.pageFile[p].empty())
            pages.push_back(paths.pageFile[p]);
    pages.push_back(paths.plFileBase + "0.html");
    for (std::string& page : boardFolderPages(paths)) pages.push_back(std::move(page));
    // the folder of the match pages, once a run has made it
    struct stat st {};
    if (::lstat((paths.path + "matches").c_str(), &st) == 0) pages.push_back(paths.path + "matches/index.html");
    return pages;
}

std::vector<std::string> boardFolderPages(const pathSet& paths) {
    std::vector<std::string> pages;
    const auto has = [](const std::string& name) {
        struct stat st {};
        return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    if (has(mapTemplate(paths))) pages.push_back(paths.path + "maps/x.html");
    if (has(weaponTemplate(paths))) pages.push_back(paths.path + "weapons/x.html");
    return pages;
}

int makeBoardFolders(const pathSet& paths) {
    for (const std::string& page : boardFolderPages(paths)) {
        const std::string folder = folderOf(page);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0) continue;
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

void reportUnwritablePage(const std::string& target, int err, bool playerPage) {
    // A link at the page's place is replaced, not followed: the page and its
    // folder are what the name says.
    const std::string folder = folderOf(target);
    if (err == EACCES || err == EROFS) {
        // The page is made in its folder and renamed over the old one, so a
        // folder that refuses the user stops the run whatever the old page
        // allows: then the folder is named, even when the page refuses too.
        if (accessError(folder, W_OK | X_OK) != 0) {
            diagnoseFile(
                resolvedFolder(folder),
                "the folder is not writable by user " + effectiveUserName() + ", so " + target + " cannot be written",
                err);
            return;
        }
        diagnoseFile(target, "cannot write as user " + effectiveUserName(), err);
        return;
    }
    if (err == ENOENT && playerPage) {
        const std::string hint =
            siteHint("run zedostats in the site folder, or zedostats --init . to lay out a site here");
        diagnoseFileReason(target, "cannot write",
                           std::string(std::strerror(err)) + " (the player folder is missing: " + hint + ")");
        return;
    }
    diagnoseFile(target, "cannot write", err);
}

}  // namespace zedo
