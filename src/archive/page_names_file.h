// The archive's file of the player pages' names ("set PlayerPages byname"):
// every player given a page name and the name given, so that a name once
// given stays with its player whatever logs are rotated away, and a player
// who comes back after a long time finds their page where it was.
//
// An archive file of its own kind (3), checked like the others: blocks of
// at most kPageNamesPerBlock players, a PLYR block (the players' names in
// upper case) and then an ADDR block (their page names, in the same order).
#pragma once

#include <string>
#include <string_view>

#include "archive/archive_format.h"
#include "model/page_address.h"

namespace zedo {

// The file's name in the archive folder.
inline constexpr std::string_view kPageNamesFileName = "pages.zar";
// The kind of archive file it is (a segment is 1, the index 2).
inline constexpr auto kPageNamesFileKind = static_cast<ArchiveFileKind>(3);
inline constexpr size_t kPageNamesPerBlock = 65536;

// The bytes of the file that keeps every name of `book`, in the current version.
std::string encodePageNames(const PageNameBook& book);
// Reads the file (checked whole first) into `out`, an empty book; `out` is
// filled only when the result is ok. Two players with one page name, or one
// player twice, is a malformed file.
ArchiveRead decodePageNames(std::string_view file, PageNameBook& out);

}  // namespace zedo
