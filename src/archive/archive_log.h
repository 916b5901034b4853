// The whole history of the archive as one log: every frag line as a frag
// line of the server's format, in the order read, and a short line for each
// other piece of the log, so that a run over this log alone makes the same
// site as a run with the archive.
#pragma once

#include <cstdio>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_store.h"

namespace zedo {

// The frag line that splits into `line` with these names (its line end
// included; at most 254 bytes, as any piece).
std::string archivedLineText(const ArchivedLine& line, const std::string& map, const std::string& victim,
                             const std::string& killer);

// The line written for a piece of the log that is no frag line.
inline constexpr const char* kOtherPieceLine = "(a line of the log that is no frag line)\n";

// Writes the archive of `store` to `out` as one log. A segment that cannot be
// decoded writes its line on standard error and throws Fatal{1}; false when
// `out` could not be written.
bool writeArchiveLog(const ArchiveStore& store, std::FILE* out);

}  // namespace zedo
