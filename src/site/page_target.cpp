// The checks that tell, before a page is announced, whether its file could
// be written. A page's own place is looked at, never followed: a symbolic
// link there is replaced by the page, and anything but a regular file or a
// link is an error.
#include "site/page_target.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/diag.h"

#include "base/files.h"

#include "site/site_files.h"

namespace zedo {

namespace {

// 0 when the effective user may access `path` as `mode` says, else errno.
int accessError(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

int locatePageTarget(const std::string& target, PageTarget& where) {
    where = PageTarget{};
    if (target.empty()) return ENOENT;
    if (target.back() == '/') return EISDIR;
    if (target.size() >= PATH_MAX) return ENAMETOOLONG;
    const size_t slash = target.rfind('/');
    where.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (where.name.size() > NAME_MAX) return ENAMETOOLONG;
    if (const int err = openPageFolder(target, where.folder, where.folderKey, where.why)) return err;

    struct stat st {};
    if (::fstatat(where.folder, where.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (S_ISLNK(st.st_mode)) {
            where.link = true;
        } else if (!S_ISREG(st.st_mode)) {
            where.why = "not a regular file";
            return EINVAL;
        } else {
            if (::faccessat(where.folder, where.name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
            where.exists = true;
            where.status = st;
        }
    } else if (errno != ENOENT) {
        return errno;
    }
    // The new page is made and put in place in the folder.
    if (::faccessat(where.folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

namespace {

// The name of the effective user, or "uid N".
std::string userName() {
    const uid_t uid = ::geteuid();
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return pw->pw_name;
    return "uid " + std::to_string(uid);
}

// The folder as an absolute name when it can be resolved.
std::string shownFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return folder;
    std::string shown = real;
    std::free(real);
    return shown;
}

}  // namespace

void reportUnwritablePage(const std::string& target, int err, bool playerPage) {
    // A link at the page's place is replaced, not followed: the page and its
    // folder are what the name says.
    const std::string folder = folderOf(target);
    if (err == EACCES || err == EROFS) {
        struct stat st {};
        const bool pageRefuses =
            ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && accessError(target, W_OK) != 0;
        if (!pageRefuses && accessError(folder, W_OK | X_OK) != 0) {
            diagnoseFile(shownFolder(folder),
                         "the folder is not writable by user " + userName() + ", so " + target + " cannot be written",
                         err);
            return;
        }
        diagnoseFile(target, "cannot write as user " + userName(), err);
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
