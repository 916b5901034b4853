// The pages' places in the site: one page of each folder a run writes, and
// the line that tells why a page cannot be written there.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// One page of each folder the run of `paths` writes: the main page first,
// then the other pages and a player page.
std::vector<std::string> sitePageNames(const pathSet& paths);

// One page name in each folder below the site that the map and weapon pages
// go to ("maps/", "weapons/"), for those whose template the site has.
std::vector<std::string> boardFolderPages(const pathSet& paths);
// Makes the folders of boardFolderPages that are missing; 0, or the errno
// of the first that cannot be made (its pages then report it).
int makeBoardFolders(const pathSet& paths);

// Writes the line on standard error for the page `target` that cannot be
// written: the errno `err` of locateFileTarget or of the creation of its
// file. When the folder refuses the user, the line names the folder and
// the user; a missing player folder (`playerPage`) gets what to do.
void reportUnwritablePage(const std::string& target, int err, bool playerPage);

}  // namespace zedo
