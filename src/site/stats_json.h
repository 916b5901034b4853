// The statistics data of a run as JSON (stats.json) and as a script that sets
// window.zedoStats to the same object (stats.js), for bots, dashboards and
// the pages themselves when they are opened from disk.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/records.h"

namespace zedo {

// Writes the JSON text of the run's records, piece by piece, to `emit`: the
// log, the totals, the settings, every player in order of appearance (one to
// a line), the records and the awards, and for the whole log's site the
// periods of zo.cfg when there are any (no line end after them). Needs the feats
// (g.feats); the ranking places are the ranking's when it has run, else
// those the feats foresaw. No byte of the text is a control byte, < > or &.
// `currentPeriod`: the site's period (PageCursor), -1 for the whole log's.
// The players' lines are formatted on up to `threads` threads (the calling
// one included); `emit` is called on the calling thread only, and the text
// is the same for every number of threads.
void writeStatsJson(const pathSet& paths, const Settings& settings, const glblInfo& g, const PlayerList& players,
                    int currentPeriod, const std::function<void(std::string_view)>& emit, int threads = 1);
// The same, with the pieces that only the data file carries (the matches,
// and the maps, weapons and days with their leaderboards: thousands in a
// year, which the pages that load stats.js do not read) sent
// to `emitDataOnly` instead of `emit`, in their place.
void writeStatsJson(const pathSet& paths, const Settings& settings, const glblInfo& g, const PlayerList& players,
                    int currentPeriod, const std::function<void(std::string_view)>& emit,
                    const std::function<void(std::string_view)>& emitDataOnly, int threads = 1);
// The same two texts at once: the data file's to `emitData` (on the calling
// thread), and the pages' (without the data-only pieces) to `emitScript`,
// the players' lines from a thread of its own while `emitData` writes them
// (with one thread, on the calling thread after each piece of emitData).
void writeStatsJsonTwice(const pathSet& paths, const Settings& settings, const glblInfo& g, const PlayerList& players,
                         int currentPeriod, const std::function<void(std::string_view)>& emitData,
                         const std::function<void(std::string_view)>& emitScript, int threads = 1);
// The same text as one string, with a line end.
std::string statsJson(const pathSet& paths, const Settings& settings, const glblInfo& g, const PlayerList& players,
                      int currentPeriod = -1);

// stats.js sets the same object: this head, the JSON text, ";" and a line end.
inline constexpr std::string_view kStatsScriptHead = "window.zedoStats = ";

}  // namespace zedo
