// The process around a run: its standard descriptors.
#pragma once

namespace zedo {

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so
// that no file the run opens gets one of their numbers. Call it first.
void openStandardDescriptors();

}  // namespace zedo
