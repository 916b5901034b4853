// The PNG files of the cards: the hash of a card's figures kept in the
// file itself (a tEXt chunk, which every decoder skips), so that the next
// run can tell whether the card must be drawn again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zedo {

// The PNG `png` (as cairo writes it: the IHDR chunk first) with a tEXt chunk
// "zedostats-card" holding `hash` after its IHDR; `png` as it is when it is
// no such PNG.
std::string withCardHash(std::string_view png, uint64_t hash);

// The hash that withCardHash put in the PNG file `file`; none when the file
// is missing, unreadable or holds none.
std::optional<uint64_t> cardHashOfFile(const std::string& file);

}  // namespace zedo
