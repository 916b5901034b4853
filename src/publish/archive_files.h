// The archive's files staged in the run's transaction, beside the pages: the
// archive and the site are put in place by the same journal.
#pragma once

#include <sys/types.h>

#include <string>

#include "publish/transaction.h"

namespace zedo {

// Stages `bytes` as the file `target` (a path), which replaces the file
// there, if any, at the commit; the file gets the mode `mode`. A file that
// cannot be written writes its line on standard error and throws Fatal{1}.
void stageArchiveFile(FileTransaction& files, const std::string& target, const std::string& bytes, mode_t mode);

}  // namespace zedo
