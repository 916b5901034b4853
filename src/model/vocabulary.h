// The program's fixed vocabulary: weapon, damage-type and item names, short
// weapon labels, the frag line tag, the page names and the colour scales.
// The order of every table is part of the data model and of the output.
#pragma once

#include <array>

#include "model/records.h"

namespace zedo {

extern const std::array<const char*, 11> weaplist;
extern const std::array<const char*, 10> weapShorts;
extern const std::array<const char*, 13> envirolist;
extern const std::array<const char*, 5> itemlist;
extern const std::array<const char*, 1> loglist;
extern const std::array<const char*, 8> pagelist;

// The pages by their place in pagelist (and in the page name slots of pathSet).
enum PageIndex : int {
    kPageMain = 0,
    kPagePlayerNames = 1,
    kPagePlayerNetto = 2,
    kPagePlayerStats = 3,  // the template of every player page
    kPageRanking = 4,
    kPageBestOfs = 5,  // names derived, no page written
    kPageDiffMatrix = 6,
    kPageFragMatrix = 7,
};
extern const std::array<const char*, 10> spectrum;
extern const std::array<const char*, 10> intensity;
extern const std::array<const char*, 10> INVintensity;

// The word lists and the slots of the records that count by them: every
// weapon with a slot and "None" last, a short label per slot, a damage type
// per slot, a name per page.
static_assert(std::tuple_size_v<decltype(weaplist)> == kWeapNone + 1 && kWeapNone == kWeapSlots);
static_assert(std::tuple_size_v<decltype(weapShorts)> == kWeapSlots);
static_assert(std::tuple_size_v<decltype(envirolist)> == kDmgSlots);
static_assert(std::tuple_size_v<decltype(pagelist)> == kPages);

}  // namespace zedo
