// The file transaction of a run: every file the run writes into the site (a
// page, a data file, a design copy) goes to a temporary file next to the
// file it replaces; the staged files are put in place together once the
// last of them is complete, so a run changes the site completely or not at
// all. No temporary file outlives its run: a fatal error and the stop
// signals remove them, and a run that holds the site lock removes those that
// runs killed outright left behind.
//
// The folders of the files are opened once per run (folders.h) and every
// file in them is made, replaced and removed through the open folder.
//
// Putting the files in place: every file is forced to disk as it is
// finished; then a journal of the renames (journal.h) is written into the
// site folder and forced to disk, the renames are done, the folders are
// forced to disk and the journal is removed. A run that finds a journal
// finishes its renames first (recovery.h). The renames and the forcing go
// through the transaction's FileSystem, which the tests may replace.
//
// A file whose new bytes equal those in place is not put in place: it is
// kept (keep), with its time and its inode. The list of the site's own files
// (own_files.h) is replaced in the same journal; the files of the last
// run's list that this run neither wrote nor kept are removed by the same
// journal, after the renames.
#pragma once

#include <sys/types.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "publish/file_system.h"
#include "publish/folders.h"
#include "publish/stop_signals.h"

namespace zedo {

// The kinds of file a run stages. The player pages are put in place first,
// the main page last, every other kind in between in the order of staging.
// The archive's files (not pages: no console line names them) go with the
// pages, in the same journal.
enum class FileKind { kPlayerPage, kPage, kDataFile, kDesignCopy, kArchive, kMainPage };

// A complete file in its temporary file, waiting to be put in place.
struct StagedEntry {
    int folder = -1;          // the open folder of the file (the transaction's)
    std::string folderKey;    // that folder as the file names begin ("./players/")
    std::string temporary;    // the temporary file's name in the folder
    std::string destination;  // the file's name in the folder
    std::string shownName;    // the file's name as the console shows it
    const char* openError;    // the console's open-error format (one "%s": shownName); "" for none
    FileKind kind;
};

// The file transaction of one run; whatever is not committed is removed when
// it goes, and its folders are closed. The stop signal handler watches the
// newest transaction's temporary files while it lives, and the one before
// again once it is gone. Its functions may be
// called on several threads at once.
class FileTransaction {
public:
    // `disk`: the file system of the commit (outlives the transaction).
    // `root`: the folder prefix from zo.cfg ("set path"), before every file
    // name; folders below it are never entered through a link.
    // `siteLocked`: this run holds the site lock, so it may clean up after
    // dead runs (settable later with siteLocked()).
    explicit FileTransaction(FileSystem& disk, std::string root = "", bool siteLocked = false);
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Whether this run holds the site lock, from now on.
    void siteLocked(bool locked);
    // The file system the commit uses.
    FileSystem& disk() { return disk_; }
    // The permissions a newly created file gets: read and write for all,
    // less the process's umask as it was when the transaction was made. Read
    // once there, on the run's one thread: reading the umask sets it for a
    // moment, which threads writing files at once must not do.
    mode_t newFileMode() const { return newFileMode_; }

    // The open folder of the file named `file`, found as folders.h says.
    // 0 with `fd` (valid while the transaction lives) and `key` set, or an
    // errno with `why` saying more where the errno does not say it all.
    int openFolder(const std::string& file, int& fd, std::string& key, std::string& why);

    // Opens, before anything is written, the folder of every file of
    // `files` that exists, so that a folder refused for a link or for root's
    // rights ends the run with its line on standard error and Fatal{1}
    // before any file is written. A missing folder is left for its file to
    // report. The folder of the first file is the site folder, which holds
    // the journal.
    void openSiteFolders(const std::vector<std::string>& files);

    // Creates an empty temporary file in the open folder `folder` and notes
    // it for removal. Returns its descriptor and sets `name` (its name in
    // the folder), or returns -1 with errno set.
    int createTemporary(int folder, std::string& name);
    // Removes a temporary file made by createTemporary and forgets it.
    void removeTemporary(int folder, const std::string& name);
    // Removes, in the open folder `folder`, the temporary files of dead runs
    // on this host (temporaries.h); returns how many. Only while the run
    // holds the site lock, and once per folder.
    long removeStaleTemporaries(int folder);

    // Notes a complete temporary file for commit.
    void stage(StagedEntry file);
    // Notes the file named `file` (its folder key and name) as one of the
    // run's files that stays as it is: its bytes did not change.
    void keep(const std::string& file);
    // The same for each file of `files`, at once.
    void keep(std::vector<std::string> files);
    // Whether the file named `file` is in the list of the site's own files
    // that the last run left (read once, from the site folder, on first
    // use; the site lock must be held by then). The list is kept only once
    // openSiteFolders has named the site folder.
    bool ownedBefore(const std::string& file);
    // Takes the files of `files` (named as the run names them) as the
    // program's own, as if the last run's list held them.
    void adoptOwnFiles(const std::vector<std::string>& files);
    // Whether a gzip copy NAME.gz goes beside each page and data file that
    // changes (set precompress gzip); off until set.
    void precompress(bool on) { precompress_ = on; }
    bool precompressing() const { return precompress_; }
    // The files of `kind` staged so far, named as the run names them (their
    // folder key and name: "./players/ZedoStatsPlayer3.html").
    std::vector<std::string> stagedNames(FileKind kind);
    // Puts every staged file in place (a rename over its destination, which
    // is replaced, never followed, when it is a symbolic link) in the order
    // of FileKind, keeping the order of staging within a kind, then the new
    // list of the site's own files, then removes the files of the last
    // list that the run neither staged nor kept (in the site's folders only:
    // a regular file, never a link or what it points to), with the journal
    // around the renames and removals and the stop signals held off from the
    // journal to the end. Nothing to rename and nothing to remove: no
    // journal. A removal that fails is a line on standard error. When no journal can be written, nothing is put in
    // place: the temporary files are removed and Fatal{1} is thrown after a
    // line on standard error. A rename that fails prints the file's open
    // error and its line on standard error, keeps the journal and the
    // temporary files not yet in place for the next run, says so on
    // standard error and throws Fatal{1}.
    void commit();
    // Removes every temporary file of the run and forgets the staged files.
    void discard();

private:
    class Held;
    struct Removal;
    void publish();
    void loadOwnFiles();
    std::vector<Removal> planOwnFiles(std::vector<StagedEntry>& files);
    bool forget(int folder, const std::string& name);
    void removeAll();
    RunFolder& folderFor(const std::string& key);
    std::vector<StagedEntry> takeStaged();
    void forceToDisk(const std::vector<StagedEntry>& files, const std::vector<int>& folders);
    int writeJournal(const std::vector<StagedEntry>& files, const std::vector<Removal>& removals, std::string& siteKey);
    int writeDurably(int folder, const std::string& text, std::string& name, bool force);
    [[noreturn]] void renameFailed(const std::vector<StagedEntry>& files, size_t i, int err,
                                   const std::vector<int>& folders, const std::string& siteKey);

    FileSystem& disk_;
    std::vector<TemporaryFile> temporaries_;
    std::vector<StagedEntry> staged_;
    std::deque<RunFolder> folders_;  // stays where it is as more are opened
    std::string root_;
    std::string siteKey_;                // the folder of the journal and of the list of own files
    std::vector<std::string> siteKeys_;  // the site's folders (openSiteFolders)
    bool siteKnown_ = false;             // openSiteFolders named them: the list of own files is kept
    std::string siteMain_;               // the main page's name in the site folder
    std::vector<std::string> kept_;      // the run's files left as they were
    bool ownLoaded_ = false;
    std::vector<std::string> ownBefore_;  // the last run's list, from the site folder, sorted
    std::string ownText_;                 // its text as read
    bool precompress_ = false;
    bool siteLocked_ = false;
    mode_t newFileMode_;
    // The player pages may be created on several threads at once. Recursive,
    // as a commit that holds it makes files too.
    std::recursive_mutex lock_;
    SignalView view_;
    SignalView* watchedBefore_ = nullptr;  // watched again when this goes
};

// The journal's name as messages show it, for the site folder `siteKey`.
std::string journalShownName(const std::string& siteKey);

}  // namespace zedo
