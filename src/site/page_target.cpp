// The checks that tell, before a page is announced, whether its file could
// be opened for writing, and the resolution of pages that are links.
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

namespace zedo {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel: more links in a chain is a loop

// The text of the link `link`, or an errno.
int readLink(const std::string& link, std::string& value) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            value = buffer;
            return value.empty() ? ENOENT : 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows `path` while it is a symbolic link. 0, or ELOOP and the like.
int followLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        if (hops >= kMaxLinks) return ELOOP;
        std::string value;
        if (const int err = readLink(path, value)) return err;
        path = value.front() == '/' ? value : folderOf(path) + "/" + value;
    }
}

// 0 when the effective user may access `path` as `mode` says, else errno.
int accessError(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

int locatePageTarget(const std::string& target, PageTarget& where) {
    if (target.empty()) return ENOENT;
    if (target.back() == '/') return EISDIR;
    if (target.size() >= PATH_MAX) return ENAMETOOLONG;
    std::string file = target;
    if (const int err = followLinks(file)) return err;
    if (file.size() >= PATH_MAX) return ENAMETOOLONG;
    if (file.back() == '/') return EISDIR;

    // The whole name, component by component: too long, missing or not a
    // folder on the way, a loop, no permission to search.
    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return errno;

    const std::string folder = folderOf(file);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0) return errno;
    if (!S_ISDIR(folderStatus.st_mode)) return ENOTDIR;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (const int err = accessError(file, W_OK)) return err;
    }
    // The new page is made and put in place in the folder.
    if (const int err = accessError(folder, W_OK | X_OK)) return err;

    where.file = file;
    where.folder = folder;
    where.exists = exists;
    where.status = st;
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
    std::string file = target;
    const bool followed = followLinks(file) == 0;
    const std::string folder = folderOf(followed ? file : target);
    if (err == EACCES || err == EROFS) {
        struct stat st {};
        const bool pageRefuses = ::stat(file.c_str(), &st) == 0 && accessError(file, W_OK) != 0;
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
        diagnoseFileReason(target, "cannot write",
                           std::string(std::strerror(err)) +
                               " (the player folder is missing: run zedostats in the site folder, or zedostats "
                               "--init . to lay out a site here)");
        return;
    }
    diagnoseFile(target, "cannot write", err);
}

}  // namespace zedo
