// The program's fixed vocabulary: weapon, damage-type and item names, short
// weapon labels, the frag line tag, the page names and the colour scales.
// The order of every table is part of the data model and of the output.
#pragma once

#include <array>

namespace zedo {

extern const std::array<const char*, 11> weaplist;
extern const std::array<const char*, 10> weapShorts;
extern const std::array<const char*, 13> envirolist;
extern const std::array<const char*, 5> itemlist;
extern const std::array<const char*, 1> loglist;
extern const std::array<const char*, 8> pagelist;
extern const std::array<const char*, 10> spectrum;
extern const std::array<const char*, 10> intensity;
extern const std::array<const char*, 10> INVintensity;

}  // namespace zedo
