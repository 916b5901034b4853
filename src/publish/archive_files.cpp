// The archive's files staged for the commit.
#include "publish/archive_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/diag.h"
#include "base/files.h"
#include "model/records.h"
#include "publish/file_target.h"

namespace zedo {

// Writes an archive file under a temporary name in the target's own folder, then hands it to the
// transaction for the commit. The target is located first, so one that cannot be replaced fails
// before a temporary is made. Staging comes last, after every write error has thrown.
void stageArchiveFile(FileTransaction& files, const std::string& target, const std::string& bytes, mode_t mode) {
    FileTarget where;
    if (const int err = locateFileTarget(files, target, where)) {
        if (where.why.empty()) {
            diagnoseFile(target, "cannot write the archive", err);
        } else {
            diagnoseFileReason(target, "cannot write the archive", where.why);
        }
        throw Fatal{1};
    }
    std::string temporary;
    const int fd = files.createTemporary(where.folder, temporary);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ::fchmod(fd, mode);
        // The first error is kept: a later failure of close does not overwrite it, and a short
        // write that reports no errno counts as EIO.
        if (writeAll(fd, bytes.data(), bytes.size(), &err) < bytes.size() && err == 0) err = EIO;
        if (::close(fd) != 0 && err == 0) err = errno;  // the commit forces it to disk
        if (err != 0) files.removeTemporary(where.folder, temporary);
    }
    if (err != 0) {
        diagnoseFile(target, "cannot write the archive", err);
        throw Fatal{1};
    }
    files.stage(StagedEntry{where.folder, where.folderKey, temporary, where.name, target, "", FileKind::kArchive});
}

}  // namespace zedo
