// The names of a run's temporary files: .zedo-HOST-PID-XXXXXX, made next to
// the file they become, so that the host and the process that made one can
// be told from its name.
#pragma once

#include <string>

namespace zedo {

// The part of a temporary file name that names this host: the host name with
// every byte but letters, digits, '.', '-' and '_' replaced by '_'.
const std::string& hostTag();

// A new temporary file name of this process: ".zedo-HOST-PID-" and six
// random letters and digits.
std::string temporaryName();

// The process id in a temporary file name of this host, or -1 when `name`
// is none.
long temporaryPid(const std::string& name);

// Removes, in the open folder `folder`, the temporary files of runs on this
// host whose process no longer exists; never a live run's, never another
// host's. Returns how many it removed.
long removeDeadRunsTemporaries(int folder);

}  // namespace zedo
