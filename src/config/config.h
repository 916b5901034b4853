// The configuration file zo.cfg and the output paths derived from it.
#pragma once

#include <array>
#include <string_view>

#include "model/records.h"

namespace zedo {

// The zo.cfg keywords, with their trailing space, in the order of the
// settings' table (model/cfg_settings.h).
extern const std::array<const char*, kCfgSettingCount> cfgKeyWords;
// Reads paths.cfgFile (the defaults when it does not exist) into every
// setting of the table in model/cfg_settings.h, each where its row says;
// warns about unknown settings (with the one most likely meant) and refused
// values, with their line. A zo.cfg that exists but cannot be read, and a
// page path that leads out of the page folder (set core, set pldir), print
// their message and throw Fatal{1}.
void readCFGfile(pathSet& paths, Settings& settings);
// After the log is read: a warning on standard error for every ignore or
// alias pattern of zo.cfg that applied to no name of the log.
void reportUnusedNameRules(const pathSet& paths, const Settings& settings);
// The site's name that the SiteTitle keyword writes: "set title", or
// "Zedo Stats".
std::string_view siteTitle(const Settings& settings);
// Echoes the configuration on the console, derives every page, template and
// player link name into `paths` and takes the dates of the run.
void setHTMLpaths(pathSet& paths, const Settings& settings, glblInfo& g);

}  // namespace zedo
