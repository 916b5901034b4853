// The fixed facts of the server log's format that the reader relies on.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zedo {

// The tag in front of a frag line's fields; a line holding it is a frag line
// when it has the right number of slashes.
inline constexpr std::string_view kFragTag = "ScriptLog: F/";

// The longest piece of a line: the log is read as a line reader with a
// 255-byte buffer reads it, a longer line in pieces of at most 254 bytes,
// each inspected on its own.
inline constexpr size_t kPieceMax = 254;

// The slashes of a valid frag line: the tag's and one after each of its 13
// fields.
inline constexpr int kFragSlashes = 14;
inline constexpr int kFragFields = kFragSlashes - 1;

// The shortest valid frag line: the tag and 13 more slashes.
inline constexpr size_t kShortestFragLine = kFragTag.size() + kFragFields;

// The names of the unrecognised-name messages, by the field's table: damage
// types, weapons, items.
inline constexpr std::array<const char*, 3> kRipNames = {"Rip-Enviro-Err", "Rip-Weapon-Err", "Rip-Item-Err"};

}  // namespace zedo
