// One file of the site being written for the run's transaction: checked at
// its place, written through a stream into a temporary file next to it, and
// staged, to be put in place by the commit. Pages, data files and the other
// kinds of FileKind are written the same way. A file whose bytes equal the
// file in place is not staged but kept: the file in place stays as it is.
// With the transaction's precompress on, a gzip copy NAME.gz is staged
// beside each file that changed (and beside one that did not when its copy
// is not there yet as one of the program's own files).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "publish/file_target.h"
#include "publish/transaction.h"

namespace zedo {

// Unless staged, the temporary file is closed and removed when the object
// goes away.
class StagedFile {
public:
    explicit StagedFile(FileTransaction& files);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Checks that `target` can be written, without creating anything: 0, or
    // the errno that opening it would meet.
    int check(const std::string& target);
    // Why the check failed, when the errno does not say it all.
    const std::string& why() const { return where_.why; }
    // Whether a symbolic link stands at the file's place.
    bool replacesLink() const { return where_.link; }

    // Creates the temporary file next to the checked target, with the mode
    // (and, as far as the process may, the owner and group) of the file it
    // replaces: 0, or the errno of the creation that failed.
    int open();
    // The stream to write the file's text to, once open.
    std::FILE* stream() const { return file_; }
    // Before open: when the file in place holds exactly `text`, the file is
    // kept without a temporary file (as finish would find it unchanged, its
    // gzip copy seen to as finish does) and true is returned, or false with
    // an errno in `err` when its copy could not be written; false when it
    // changed (then open and write it as usual).
    bool keepIfSame(std::string_view text, int& err);
    // Starts writing the text to the disk without waiting for it, so that
    // putting the file in place over an old one need not write it then; not
    // for a file that replaces one, whose bytes may turn out the same.
    void startWriteback();
    // Writes out and closes the file: compares it with the file in place
    // (size first, then bytes), and when it changed starts its writing to the
    // disk (the commit forces it there) and writes its gzip copy when the
    // transaction asks for one; 0, or the errno of the failure.
    int finish();
    // Whether the finished file holds the bytes of the file in place.
    bool unchanged() const { return unchanged_; }

    // Hands the finished file to the transaction as a file of `kind`, shown
    // as `shownName` with the console's open-error format `openError` (with
    // its gzip copy before it); an unchanged file is kept instead, and its
    // temporary file removed.
    void stage(const std::string& shownName, const char* openError, FileKind kind);

private:
    struct Sink;
    int writeCopy(int fd, off_t size);
    FileTransaction& files_;
    FileTarget where_;
    std::string target_;
    std::string temporary_;
    FileTarget copyWhere_;   // the place of the gzip copy
    std::string copy_;       // its temporary file, once written
    bool keepCopy_ = false;  // the copy in place stays (the file is unchanged)
    bool unchanged_ = false;
    std::unique_ptr<Sink> sink_;
    std::FILE* file_ = nullptr;
};

// Writes `bytes` as the data file `target` (no page, no console line) and
// stages it in the run's transaction; a file that cannot be written stops
// the run (its line on standard error, then Fatal{1}).
void stageDataFile(FileTransaction& files, const std::string& target, std::string_view bytes);

}  // namespace zedo
