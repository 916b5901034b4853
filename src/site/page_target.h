// Where a page is really written, and whether it can be: checked before the
// page is announced, without creating or truncating anything.
#pragma once

#include <sys/stat.h>

#include <string>

namespace zedo {

struct PageTarget {
    std::string file;    // the file to replace: the end of the page's chain of links
    std::string folder;  // the folder that holds it (where the temporary file goes)
    bool exists = false;
    struct stat status {};  // of `file`, when it exists
};

// 0 with `where` filled when a page named `target` can be written; otherwise
// the errno that opening `target` for writing would meet: ENAMETOOLONG,
// ENOENT, ENOTDIR, ELOOP, EACCES, EROFS or EISDIR. A symbolic link is
// followed to the file it names (which need not exist yet).
int locatePageTarget(const std::string& target, PageTarget& where);

// Writes the line on standard error for the page `target` that cannot be
// written: the errno `err` of locatePageTarget or of the creation of its
// file. When the folder, not the page, refuses the user, the line names the
// folder and the user; a missing player folder (`playerPage`) gets what to do.
void reportUnwritablePage(const std::string& target, int err, bool playerPage);

}  // namespace zedo
