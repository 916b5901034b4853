// Opening the folders of a run: links below the root are not followed, and
// a run as root refuses folders that others may write.
#include "publish/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/files.h"

namespace zedo {

namespace {

// With root's rights: "" when only root may write the folder `fd`, else the
// line that refuses it.
std::string rootRefusal(int fd, const std::string& key) {
    if (::geteuid() != 0) return "";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "";
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
    if (st.st_uid == 0 && !othersWrite) return "";
    std::string owner = "OWNER";
    if (st.st_uid != 0) {
        std::vector<char> buffer(16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found) owner = found->pw_name;
    }
    return shownFolderKey(key) + ": " + (st.st_uid != 0 ? "owned by another user" : "writable by other users") +
           ", so a run as root could be led to write elsewhere; run it as the site's owner (sudo -u " + owner +
           " zedostats ...)";
}

// Walks from the open folder `fd` through the folders of `rest` ("a/b/"),
// none of them a link; `walked` is the name so far. The last folder's
// descriptor, or -1 with `folder.err` (and `why`) set; `fd` is closed.
int walkDown(int fd, const std::string& rest, std::string walked, RunFolder& folder) {
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find('/', at);
        if (end == std::string::npos) end = rest.size();
        const std::string part = rest.substr(at, end - at);
        at = end + 1;
        walked += part + "/";
        if (part.empty() || part == ".") continue;
        const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            folder.err = errno;
            struct stat st {};
            if ((errno == ELOOP || errno == ENOTDIR) && ::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode)) {
                folder.err = ELOOP;
                folder.why = shownFolderKey(walked) + " is a symbolic link, which the run does not follow";
            }
            ::close(fd);
            return -1;
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

}  // namespace

std::string fileFolderKey(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

std::string shownFolderKey(const std::string& key) { return folderOf(key + "x"); }

std::string effectiveUserName() {
    const uid_t uid = ::geteuid();
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

std::string resolvedFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return folder;
    std::string shown = real;
    std::free(real);
    return shown;
}

void openRunFolder(const std::string& root, RunFolder& folder) {
    const std::string& key = folder.key;
    std::string base = root.substr(0, root.rfind('/') + 1);  // "" without a '/'
    if (key.compare(0, base.size(), base) != 0) base.clear();
    const std::string rest = key.substr(base.size());
    const std::string start = !base.empty() ? base : (!rest.empty() && rest.front() == '/') ? "/" : ".";
    int fd = ::open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        folder.err = errno;
        return;
    }
    fd = walkDown(fd, rest, base, folder);
    if (fd < 0) return;
    // a descriptor that can also list the folder and force it to disk
    const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) {
        ::close(fd);
        fd = readable;
    }
    folder.why = rootRefusal(fd, key);
    if (!folder.why.empty()) {
        ::close(fd);
        folder.err = EPERM;
        return;
    }
    folder.fd = fd;
}

}  // namespace zedo
