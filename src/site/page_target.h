// Where a page is written, and whether it can be: checked before the page is
// announced, without creating or truncating anything.
#pragma once

#include <sys/stat.h>

#include <string>

namespace zedo {

struct PageTarget {
    int folder = -1;        // the open folder of the page (the run's; see site_files.h)
    std::string folderKey;  // that folder as the page names begin
    std::string name;       // the page's name in the folder
    bool exists = false;    // a regular file is there
    bool link = false;      // a symbolic link is there: replaced by the page, never followed
    struct stat status {};  // of the file, when it exists
    std::string why;        // when set, the reason to show instead of the errno's text
};

// 0 with `where` filled when a page named `target` can be written; otherwise
// the errno that writing it would meet (ENAMETOOLONG, ENOENT, ENOTDIR,
// ELOOP, EACCES, EROFS, EISDIR, ...), with `where.why` set when the reason
// is more than the errno says: a folder on the way that is a symbolic link,
// a page's place held by a device, a FIFO or a socket.
int locatePageTarget(const std::string& target, PageTarget& where);

// Writes the line on standard error for the page `target` that cannot be
// written: the errno `err` of locatePageTarget or of the creation of its
// file. When the folder, not the page, refuses the user, the line names the
// folder and the user; a missing player folder (`playerPage`) gets what to do.
void reportUnwritablePage(const std::string& target, int err, bool playerPage);

}  // namespace zedo
