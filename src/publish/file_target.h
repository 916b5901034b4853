// Where a file of the site is written, and whether it can be: checked
// before the file is announced, without creating or truncating anything.
// A file's own place is looked at, never followed: a symbolic link there is
// replaced by the new file, and anything but a regular file or a link is an
// error.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace zedo {

class FileTransaction;

struct FileTarget {
    int folder = -1;        // the open folder of the file (the transaction's)
    std::string folderKey;  // that folder as the file names begin
    std::string name;       // the file's name in the folder
    bool exists = false;    // a regular file is there
    bool link = false;      // a symbolic link is there: replaced by the file, never followed
    struct stat status {};  // of the file, when it exists
    std::string why;        // when set, the reason to show instead of the errno's text
};

// 0 with `where` filled when the file named `target` can be written in the
// run of `files`; otherwise the errno that writing it would meet
// (ENAMETOOLONG, ENOENT, ENOTDIR, ELOOP, EACCES, EROFS, EISDIR, ...), with
// `where.why` set when the reason is more than the errno says: a folder on
// the way that is a symbolic link, a file's place held by a device, a FIFO
// or a socket.
int locateFileTarget(FileTransaction& files, const std::string& target, FileTarget& where);

// Whether the file `target` gets a gzip copy beside it when the run makes
// copies: a page or a data file, not a picture (a PNG is compressed already).
bool takesGzipCopy(const FileTransaction& files, const std::string& target);

// Keeps the file `target`, which a step knows to hold the bytes it would
// write, as one of the run's files as it is (so that the commit does not take
// it for a file no longer written): true when it is in its place (with its
// gzip copy, when it takes one), false when not, and then the step writes it.
bool keepInPlace(FileTransaction& files, const std::string& target);

// keepInPlace for the many files of a step that looks at them on its
// threads (the pages of the matches over, the cards): each part of the step
// looks at its files with no lock taken per file, and the files found in
// place are kept together once the parts are done.
class InPlaceFiles {
public:
    InPlaceFiles(FileTransaction& files, int parts);
    // keepInPlace's answer for `target`, on the thread of part `part` (one
    // thread a part at a time); the file is noted to be kept when true.
    bool look(int part, const std::string& target);
    // Keeps every file noted so far, on the step's thread once its parts are done.
    void keep();

private:
    struct Folder {
        std::string prefix;  // the targets' names up to the file's
        int fd = -1;
        std::string key;  // as the transaction names the folder
    };
    struct Part {
        std::vector<Folder> folders;  // as looked up by this part
        std::vector<std::string> kept;
    };
    FileTransaction& files_;
    std::vector<Part> parts_;
};

}  // namespace zedo
