// A run with an archive (`set archive FOLDER`): the archive read and checked,
// the new bytes of the logs found by their content, the reader handed both,
// and the archive's new segment and index staged for the run's commit.
#pragma once

#include <memory>

#include "archive/archive_chunks.h"
#include "archive/archive_store.h"
#include "archive/new_bytes.h"
#include "model/page_address.h"
#include "model/records.h"
#include "publish/transaction.h"
#include "reader/log_reader.h"

namespace zedo {

class ArchiveRun {
public:
    // Reads and checks the archive of `paths`, its folder opened by `files`
    // (no link followed on the way), and finds the new bytes of its log
    // files; the site lock must be held. Faults write their line on standard
    // error and throw Fatal{1}.
    ArchiveRun(const pathSet& paths, FileTransaction& files, int threads);
    ~ArchiveRun();
    ArchiveRun(const ArchiveRun&) = delete;
    ArchiveRun& operator=(const ArchiveRun&) = delete;

    // Sets the reader to read the archive, then the new bytes of the logs.
    void readingOptions(LogReadOptions& options);
    // Once the logs are read: the new segment's last blocks are begun, on
    // threads of their own, while the statistics are made, and the memory
    // of the archive's names goes.
    void readDone();
    // The page names given to the players by every run before (an empty
    // book without that file); the names this run gives are added to it.
    PageNameBook& pageNames() { return pageNames_; }
    // Once every page is staged: stages the new segment and the new index
    // in `files`, when the logs had anything new or the player pages differ
    // from those the archive lists, and hands `files` the pages it lists as
    // the program's own (the commit removes those not written again).
    void stage(FileTransaction& files, const pathSet& paths);

private:
    ArchiveStore store_;
    NewBytes newBytes_;
    ArchiveChunks chunks_;
    SegmentBuilder builder_;
    PageNameBook pageNames_;
};

// Makes the archive folder when it is not there yet (its parent must be),
// with the mode of the site's folder; a folder that cannot be made writes
// its line on standard error and throws Fatal{1}.
void makeArchiveFolder(const pathSet& paths);

// The archive's index file, as the site's files are named.
std::string archiveIndexPath(const pathSet& paths);

// `zedostats --archive-log`: the archive of zo.cfg's `set archive` on
// standard output as one log. Returns the exit status.
int writeArchiveAsLog(const char* cfgFile);

}  // namespace zedo
