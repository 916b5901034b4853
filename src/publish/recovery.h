// Finishing the commit of a run that was killed or failed while it put its
// files in place: the renames its journal still lists.
#pragma once

#include <string>
#include <vector>

namespace zedo {

class FileTransaction;

// What recoverPages found and did.
struct Recovery {
    bool journal = false;  // a journal was there (finished, or removed as no journal)
    int placed = 0;        // the pages it put in place
};

// Finishes the journal that an interrupted run left in the site folder (the
// folder of the first of `pages`; the folders of `pages` are the only ones
// it may name): renames each temporary file that still exists over its page,
// removes the pages it lists as no longer written (regular files only), then
// forces the folders to disk and removes the journal, in the run of `files`.
// Leaves alone a journal whose run is still alive on this host unless
// `siteLocked`. Says on standard error what it did. A page that cannot be
// put in place keeps the journal and throws Fatal{1} after a line on
// standard error; a journal that is no journal is removed after a line on
// standard error.
Recovery recoverPages(FileTransaction& files, const std::vector<std::string>& pages, bool siteLocked);

}  // namespace zedo
