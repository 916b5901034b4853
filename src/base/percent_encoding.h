// Percent-encoding: the bytes a text may not hold as they are written as %XX
// (two upper-case hex digits), for links in attribute values and for the
// names in the journal of a commit.
#pragma once

#include <string>
#include <string_view>

namespace zedo {

// Whether a byte stays as it is in an encoded text.
using PlainByte = bool (*)(unsigned char);

// Letters, digits, - . _ ~ and /: the bytes a link's path keeps, so that no
// name can end an attribute value or change what the link points to.
bool urlPathByte(unsigned char c);

// `text` with every byte that `plain` refuses, and every %, written as %XX.
std::string percentEncode(std::string_view text, PlainByte plain);

// The bytes of a text that percentEncode wrote with the same `plain`, in
// `bytes`; false when the text holds a byte that `plain` refuses or a % that
// two upper-case hex digits do not follow.
bool percentDecode(std::string_view text, PlainByte plain, std::string& bytes);

}  // namespace zedo
