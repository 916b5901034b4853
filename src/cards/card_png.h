// The PNG files of the cards, written with libpng: fast settings for
// pictures of flat colours, and the hash of the card's figures kept in the
// file itself (a tEXt chunk, which every decoder passes over), so that the
// next run can tell whether the card must be drawn again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zedo {

// The PNG (8-bit RGB) of `height` rows of `width` pixels of cairo's RGB24
// format (32 bits a pixel, in the machine's byte order), `stride` bytes from
// one row to the next, with the tEXt chunk "zedostats-card" holding `hash`
// right after its header. Empty when libpng fails.
std::string encodeCardPng(const unsigned char* pixels, int width, int height, int stride, uint64_t hash);

// The hash that encodeCardPng put in the PNG file `file`; none when the file
// is missing, unreadable or holds none.
std::optional<uint64_t> cardHashOfFile(const std::string& file);

}  // namespace zedo
