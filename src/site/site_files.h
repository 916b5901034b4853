// The files a run writes into the site. Every page goes to a temporary file
// next to the file it replaces; the temporary files are put in place together
// once the last page of the run is complete, so a run changes the site
// completely or not at all. No temporary file outlives its run: a fatal error
// and the stop signals remove them, and a run that holds the site lock removes
// those that runs killed outright left behind.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace zedo {

// The order in which staged pages are put in place: the player pages first,
// then the other pages, the main page last.
enum class PageKind { kPlayer = 0, kOther = 1, kMain = 2 };

// A complete page in its temporary file, waiting to be put in place.
struct StagedPage {
    std::string temporary;    // the temporary file
    std::string destination;  // the file it replaces (a link's target, not the link)
    std::string shownName;    // the page's name as the console shows it
    const char* openError;    // the page's open-error format (one "%s": shownName)
    PageKind kind;
};

// Creates an empty temporary file in `folder` named .zedo-HOST-PID-XXXXXX and
// notes it for removal. Returns its descriptor and sets `name`, or returns -1
// with errno set.
int createTemporary(const std::string& folder, std::string& name);

// Removes a temporary file made by createTemporary and forgets it.
void removeTemporary(const std::string& name);

// Notes a complete temporary page for commitPages.
void stagePage(StagedPage page);

// Puts every staged page in place (rename over its destination) in the order
// of PageKind, keeping the order of writing within a kind (many player pages
// are put in place on several threads at once), with the stop signals held
// off meanwhile. A rename that fails prints the page's open
// error and its line on standard error, removes the temporary files not yet
// in place (the pages put in place before stay) and throws Fatal{1}.
void commitPages();

// Removes every temporary file of the run and forgets the staged pages.
void discardPages();

// Removes, in `folder`, the temporary files of runs on this host whose
// process no longer exists. Only while a PageRun that holds the site lock
// lives, and once per folder per run; never touches a live run's files.
void removeStaleTemporaries(const std::string& folder);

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

// The pages of one run: on destruction, whatever was not committed is removed.
class PageRun {
public:
    // `siteLocked`: this run holds the site lock, so it may clean up after
    // dead runs.
    explicit PageRun(bool siteLocked);
    ~PageRun();
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;
};

// SIGTERM, SIGINT and SIGHUP remove the run's temporary files, write
// "zedostats: stopped by SIGNAME" on standard error and end the process with
// status 128 + the signal number; SIGPIPE and SIGXFSZ are ignored, so that a
// closed pipe or a file size limit becomes a write error.
void installSignalHandlers();

// The part of a temporary file name that names this host: the host name with
// every byte but letters, digits, '.', '-' and '_' replaced by '_'.
const std::string& hostTag();

}  // namespace zedo
