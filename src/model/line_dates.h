// The time stamps of frag lines as texts, and the time between two lines.
#pragma once

#include <string>

#include "model/records.h"

namespace zedo {

// The time stamp of frag line `line` in mode 0..3; any other mode leaves
// `buffer` unchanged. Returns the buffer.
const std::string& chardate(const glblInfo& g, int line, int mode, std::string& buffer);
// Seconds from the stamp of line `first` to the stamp of line `last`; the
// duration text goes to `text`.
int timediff(const glblInfo& g, int first, int last, std::string& text);

}  // namespace zedo
