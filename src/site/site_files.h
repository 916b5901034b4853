// The files a run writes into the site. Every page goes to a temporary file
// next to the file it replaces; the temporary files are put in place together
// once the last page of the run is complete, so a run changes the site
// completely or not at all. No temporary file outlives its run: a fatal error
// and the stop signals remove them, and a run that holds the site lock removes
// those that runs killed outright left behind.
//
// The folders of the pages are opened once per run and every file in them is
// made, replaced and removed through the open folder. The folder that zo.cfg
// names for the pages is taken as it is named; a folder below it (the player
// folder) is entered only when it is a real folder, never through a symbolic
// link, so that nobody who may write the site can send its pages elsewhere.
//
// Putting the pages in place: every page is forced to disk as it is
// finished; then a journal of the renames (site_journal.h) is written into
// the site folder and forced to disk, the renames are done, the folders are
// forced to disk and the journal is removed. A run that finds a journal
// finishes its renames first (site_recovery.h).
//
// For the tests, in the environment: ZEDO_TEST_RENAME_PAUSE_MS=N waits N
// milliseconds before each rename of a commit; ZEDO_TEST_RENAME_FAIL=N makes
// the N-th rename of a commit (counted from 1) fail with EIO.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// The order in which staged pages are put in place: the player pages first,
// then the other pages, the main page last.
enum class PageKind { kPlayer = 0, kOther = 1, kMain = 2 };

// A complete page in its temporary file, waiting to be put in place.
struct StagedPage {
    int folder = -1;          // the open folder of the page (the run's)
    std::string folderKey;    // that folder as the page names begin ("./players/")
    std::string temporary;    // the temporary file's name in the folder
    std::string destination;  // the page's name in the folder
    std::string shownName;    // the page's name as the console shows it
    const char* openError;    // the page's open-error format (one "%s": shownName)
    PageKind kind;
};

// The open folder of the page named `page`, found as the file comment says.
// 0 with `fd` (owned by the run: valid while its PageRun lives) and `key`
// set, or an errno; with a symbolic link on the way, ELOOP and `why` says
// which folder is one. With root's rights, a folder that another user may
// write is refused the same way (EPERM and `why`).
int openPageFolder(const std::string& page, int& fd, std::string& key, std::string& why);

// The folder part of `page` as the page names begin: "./players/x.html" ->
// "./players/"; "" for a name without a folder.
std::string pageFolderKey(const std::string& page);

// The journal's name as messages show it, for the site folder `siteKey`.
std::string journalShownName(const std::string& siteKey);

// Forces the open folder `fd` to disk (nothing for a folder opened only as a
// path, which cannot be).
void syncFolder(int fd);

// Opens, before anything is written, the folder of every page of `pages`
// that exists, so that a folder refused by openPageFolder for a link or for
// root's rights ends the run with its line on standard error and Fatal{1}
// before any page is written. A missing folder is left for its page to
// report. The folder of the first page is the site folder, which holds the
// journal.
void openSiteFolders(const std::vector<std::string>& pages);

// One page of each folder the run of `paths` writes: the main page first,
// then the other pages and a player page.
std::vector<std::string> sitePageNames(const pathSet& paths);

// Creates an empty temporary file in the open folder `folder` named
// .zedo-HOST-PID-XXXXXX and notes it for removal. Returns its descriptor and
// sets `name` (its name in the folder), or returns -1 with errno set.
int createTemporary(int folder, std::string& name);

// Removes a temporary file made by createTemporary and forgets it.
void removeTemporary(int folder, const std::string& name);

// Notes a complete temporary page for commitPages.
void stagePage(StagedPage page);

// Puts every staged page in place (rename over its destination, which is
// replaced, never followed, when it is a symbolic link) in the order of
// PageKind, keeping the order of writing within a kind, with the journal
// around the renames and the stop signals held off from the journal to the
// end. When no journal can be written, nothing is put in place: the
// temporary files are removed and Fatal{1} is thrown after a line on
// standard error. A rename that fails prints the page's open error and its
// line on standard error, keeps the journal and the temporary files not yet
// in place for the next run, says so on standard error and throws Fatal{1}.
void commitPages();

// Removes every temporary file of the run and forgets the staged pages.
void discardPages();

// Removes, in the open folder `folder`, the temporary files of runs on this
// host whose process no longer exists; returns how many. Only while a
// PageRun that holds the site lock lives, and once per folder per run; never
// touches a live run's files.
long removeStaleTemporaries(int folder);

// Holds the stop signals off on the calling thread, and on the threads it
// starts meanwhile, while it lives: a stop signal that comes meanwhile takes
// effect when it ends. The functions above may then be called on several
// threads at once.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// The pages of one run: on destruction, whatever was not committed is
// removed and the folders are closed.
class PageRun {
public:
    // `root`: the folder prefix from zo.cfg ("set path"), before every page
    // name; folders below it are never entered through a link.
    // `siteLocked`: this run holds the site lock, so it may clean up after
    // dead runs (settable later with siteLocked()).
    explicit PageRun(std::string root = "", bool siteLocked = false);
    ~PageRun();
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;
    void siteLocked(bool locked);
};

// SIGTERM, SIGINT and SIGHUP remove the run's temporary files, write
// "zedostats: stopped by SIGNAME" on standard error (with " after the new
// site was in place" once the pages are in place, or with the news that some
// are not yet after a rename failed) and end the process with
// status 128 + the signal number; SIGPIPE and SIGXFSZ are ignored, so that a
// closed pipe or a file size limit becomes a write error.
void installSignalHandlers();

// The part of a temporary file name that names this host: the host name with
// every byte but letters, digits, '.', '-' and '_' replaced by '_'.
const std::string& hostTag();

}  // namespace zedo
