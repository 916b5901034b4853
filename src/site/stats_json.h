// The statistics data of a run as JSON (stats.json) and as a script that sets
// window.zedoStats to the same object (stats.js), for bots, dashboards and
// the pages themselves when they are opened from disk.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"

namespace zedo {

// Latin-1 bytes as UTF-8: each byte is the character of the same number.
std::string latin1ToUtf8(std::string_view text);

// The JSON text of the run's records (one line and its end): the log, the
// totals, the settings, every player in order of appearance, the records and
// the awards. Needs the feats (g.feats); the ranking places are the
// ranking's when it has run, else those the feats foresaw.
std::string statsJson(const pathSet& paths, const glblInfo& g, const PlayerList& players);

// The same object as a script: "window.zedoStats = {...};".
std::string statsScript(const std::string& json);

}  // namespace zedo
