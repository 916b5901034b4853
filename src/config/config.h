// The configuration file zo.cfg and the output paths derived from it.
#pragma once

#include <array>
#include <string_view>

#include "model/records.h"

namespace zedo {

extern const std::array<const char*, 12> cfgKeyWords;  // the zo.cfg keywords, with their trailing space
// Reads paths.cfgFile (the defaults when it does not exist) into the five
// configured paths, noOfDaysRanked, MaxPlayers and the name rules; warns
// about unknown settings and refused values. A zo.cfg that exists but cannot be read prints its message and
// throws Fatal{1}.
void readCFGfile(pathSet& paths, glblInfo& g);
// After the log is read: a warning on standard error for every ignore or
// alias pattern of zo.cfg that applied to no name of the log.
void reportUnusedNameRules(const pathSet& paths, const glblInfo& g);
// The site's name that the SiteTitle keyword writes: "set title", or
// "Zedo Stats".
std::string_view siteTitle(const glblInfo& g);
// Echoes the configuration on the console, derives every page, template and
// player link name into `paths` and takes the dates of the run.
void setHTMLpaths(pathSet& paths, glblInfo& g);

}  // namespace zedo
