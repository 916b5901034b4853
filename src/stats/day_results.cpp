// The results of the last days of play.
#include "stats/day_results.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <map>

#include "base/dates.h"

namespace zedo {

namespace {

struct DayTally {
    DayResult result;
    absl::flat_hash_map<int, DayPlayer> players;
    int64_t lastSeconds = 0;
};

void addLine(DayTally& t, const fragLine& f, int line) {
    DayResult& r = t.result;
    const int64_t seconds = stampSeconds(f.date, f.time);
    const bool first = r.matches.empty();
    if (first) r.firstLine = line;
    r.lastLine = line;
    if (first || r.matches.back().map != f.map || seconds - t.lastSeconds > kMatchPauseSeconds) {
        r.matches.push_back(DayMatch{f.map, line, 0});
    }
    ++r.matches.back().lines;
    t.lastSeconds = seconds;
    if (f.killer == f.victim) {
        ++r.suicides;
        DayPlayer& p = t.players[f.victim];
        p.player = f.victim;
        ++p.suis;
        return;
    }
    ++r.frags;
    DayPlayer& k = t.players[f.killer];
    k.player = f.killer;
    ++k.frags;
    DayPlayer& v = t.players[f.victim];
    v.player = f.victim;
    ++v.deaths;
}

bool better(const DayPlayer& a, const DayPlayer& b) {
    if (a.frags != b.frags) return a.frags > b.frags;
    if (a.net() != b.net()) return a.net() > b.net();
    return a.player < b.player;
}

}  // namespace

std::vector<DayResult> lastDaysOfPlay(const glblInfo& g, const Settings& settings, int days) {
    std::vector<DayResult> results;
    const int lines = std::min(g.fragLineCount, static_cast<int>(g.fragLines.size()));
    if (days <= 0 || lines <= 0) return results;
    // Back from the end to the first line of the last `days` days seen.
    auto dayOf = [&](int i) { return dayOfStamp(g.fragLines[i].date, g.fragLines[i].time, settings.dayStartsAt); };
    int from = lines - 1;
    int seen = 1;
    int64_t current = dayOf(from);
    while (from > 0) {
        const int64_t d = dayOf(from - 1);
        if (d != current) {
            if (seen == days) break;
            ++seen;
            current = d;
        }
        --from;
    }
    std::map<int64_t, DayTally> tallies;
    for (int i = from; i < lines; ++i) {
        const fragLine& f = g.fragLines[i];
        DayTally& t = tallies[dayOf(i)];
        addLine(t, f, i);
    }
    const FeatRecord* records[] = {&g.feats.bestSpree, &g.feats.bestMulti, &g.feats.periodKills, &g.feats.dayKills};
    for (auto it = tallies.rbegin(); it != tallies.rend() && static_cast<int>(results.size()) < days; ++it) {
        DayResult r = std::move(it->second.result);
        r.day = it->first;
        r.players = static_cast<int>(it->second.players.size());
        std::vector<DayPlayer> all;
        all.reserve(it->second.players.size());
        for (const auto& [player, figures] : it->second.players) all.push_back(figures);
        const size_t top = std::min<size_t>(3, all.size());
        std::partial_sort(all.begin(), all.begin() + static_cast<long>(top), all.end(), better);
        r.top.assign(all.begin(), all.begin() + static_cast<long>(top));
        for (int k = 0; k < 4; ++k) {
            const FeatRecord& rec = *records[k];
            if (rec.player >= 0 && rec.date != 0 && dayOfStamp(rec.date, rec.time, settings.dayStartsAt) == r.day)
                r.records.push_back(k);
        }
        results.push_back(std::move(r));
    }
    return results;
}

}  // namespace zedo
