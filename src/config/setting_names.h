// The names of the zo.cfg settings, as an admin may misspell them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zedo {

// The setting that the unknown setting line `line` most likely meant: of the
// `settings` (keywords such as "set MaxPlayers ", their trailing space
// ignored), the one whose words are nearest to the first two words of the
// line, when they differ in letter case only or by at most two letters
// (left out, added, changed or swapped). Empty when none is that near, or
// when two are equally near.
std::string nearestSetting(std::string_view line, std::span<const std::string_view> settings);

}  // namespace zedo
