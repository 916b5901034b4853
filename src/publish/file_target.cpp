// The checks that tell, before a file is announced, whether it could be
// written.
#include "publish/file_target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "publish/transaction.h"

namespace zedo {

int locateFileTarget(FileTransaction& files, const std::string& target, FileTarget& where) {
    where = FileTarget{};
    if (target.empty()) return ENOENT;
    if (target.back() == '/') return EISDIR;
    if (target.size() >= PATH_MAX) return ENAMETOOLONG;
    const size_t slash = target.rfind('/');
    where.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (where.name.size() > NAME_MAX) return ENAMETOOLONG;
    if (const int err = files.openFolder(target, where.folder, where.folderKey, where.why)) return err;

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
    // The new file is made and put in place in the folder.
    if (::faccessat(where.folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

bool takesGzipCopy(const FileTransaction& files, const std::string& target) {
    return files.precompressing() && !target.ends_with(".png");
}

bool keepInPlace(FileTransaction& files, const std::string& target) {
    // one look at the file (and its copy) in its folder: a step keeps
    // thousands of files a run (the pages of the matches over)
    if (target.empty() || target.back() == '/' || target.size() >= PATH_MAX) return false;
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    int folder = -1;
    std::string key, why;
    if (files.openFolder(target, folder, key, why) != 0) return false;
    auto regular = [folder](const std::string& file) {
        struct stat st {};
        return ::fstatat(folder, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    };
    const bool copied = takesGzipCopy(files, target);
    if (!regular(name) || (copied && !regular(name + ".gz"))) return false;
    files.keep(key + name);
    if (copied) files.keep(key + name + ".gz");
    return true;
}

}  // namespace zedo
