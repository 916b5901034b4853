// `zedostats --init [DIR]`: a new site folder with a commented zo.cfg, the
// default design in headers/ and an empty players/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zedo {

// `zedostats --init [DIR]` (args as given to zedostats): lays out a new site.
// Throws Fatal{1} after its line on standard error when it cannot.
void initSite(const std::vector<std::string>& args);

// The zo.cfg that --init writes for the site folder `dir`: every setting with
// its default, commented out, two periods that are on, and the archive in a
// folder beside the site's.
std::string siteCfgText(const std::string& dir);

}  // namespace zedo
