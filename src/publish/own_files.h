// The list of the site's own files: every page, data file and design copy
// that the last run wrote or left as it was, kept in the site folder as the
// hidden file .zedostats.files and replaced by each commit with the pages.
// A later run removes, in the same commit, the files of the list that it
// does not write again, and no other file: never one the program did not
// write, whatever its name.
//
// The file is text, one item a line:
//   zedostats files 1
//   of MAIN                    the site's main page, named in the site
//                              folder: a list is the site's of that page
//                              only (another site may share the folder)
//   NAME                       a file, named from the site folder
//                              ("players/ZedoStatsPlayer3.html",
//                              "week/players/ZedoStatsPlayer0.html")
//   end
// Names are written as the journal writes them (bytes below '!', above '~'
// and '%' as %XX), in byte order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zedo {

// The list's name in the site folder.
inline constexpr const char* kOwnFilesName = ".zedostats.files";

// The list's text for the site of the main page `site` and its files
// `names` (names from the site folder; sorted, each once, in the text).
std::string ownFilesText(const std::string& site, std::vector<std::string> names);

// Reads a list's text into `site` and `names`. False when `text` is not a
// whole list (no header, no site, no end, a damaged line); a name that could
// leave the site folder or name one of the program's hidden files is left
// out.
bool parseOwnFiles(std::string_view text, std::string& site, std::vector<std::string>& names);

// Whether `name` is a file below the site folder as the list may hold it:
// parts of one name each (isPageName) joined by '/', none of them "." or
// "..", at most 4096 bytes.
bool isSiteFileName(std::string_view name);

// The name of the file `file` (as the run names it: "./players/x.html")
// from the site folder `siteKey` ("./"), or "" when it lies elsewhere.
std::string siteFileName(const std::string& siteKey, const std::string& file);

}  // namespace zedo
