// The results of the last days of play.
#include "stats/day_results.h"

#include <algorithm>
#include <map>

#include "base/dates.h"
#include "stats/line_days.h"

namespace zedo {

namespace {

struct DayTally {
    DayResult result;
    std::vector<DayPlayer> players;  // in order of their first line of the day
    // Stamp of the day's previous line, which addLine measures the pause from; it means nothing
    // while result.matches is empty.
    int64_t lastSeconds = 0;
};

// The seconds of a frag line's stamp, the date's own reckoned once a date.
class LineSeconds {
public:
    int64_t of(const fragLine& f) {
        const int32_t hour = f.time / 10000;
        const int32_t rest = f.time - hour * 10000;
        // Stamps with fields out of range go through the full conversion; the sum below holds for
        // plain ones only.
        if (f.time < 0 || hour >= 24 || rest >= 6000 || rest % 100 >= 60) return stampSeconds(f.date, f.time);
        if (!known_ || f.date != date_) {
            known_ = true;
            date_ = f.date;
            base_ = stampSeconds(f.date, 0);
        }
        // For time 213045 the hour is 21 and rest is 3045, so 21 * 3600 + 30 * 60 + 45 = 77445
        // seconds are added to the date's midnight.
        return base_ + hour * 3600 + rest / 100 * 60 + rest % 100;
    }

private:
    bool known_ = false;
    int32_t date_ = 0;
    int64_t base_ = 0;
};

// The players of the day being tallied, by player number: their place in
// its DayTally::players.
class DaySlots {
public:
    explicit DaySlots(size_t players) : slot_(players, -1) {}
    // Makes `t` the day whose players the slots give.
    void use(DayTally* t) {
        if (t == day_) return;
        // Clearing only the old day's players keeps a change of day from costing a pass over the
        // whole table.
        if (day_)
            for (const DayPlayer& p : day_->players) set(p.player, -1);
        day_ = t;
        // A day that comes up again already has players, so their places are put back rather than
        // entered twice.
        for (size_t k = 0; k < t->players.size(); ++k) set(t->players[k].player, static_cast<int>(k));
    }
    // Needs a prior use(). The reference lasts only until the next call, since adding a player may
    // move the vector.
    DayPlayer& of(int player) {
        int k = get(player);
        if (k < 0) {
            k = static_cast<int>(day_->players.size());
            day_->players.push_back(DayPlayer{player});
            set(player, k);
        }
        return day_->players[static_cast<size_t>(k)];
    }

private:
    int get(int player) const {
        // A negative number turns into a huge size_t, so it fails this test and is searched for in
        // the list below.
        if (static_cast<size_t>(player) < slot_.size()) return slot_[static_cast<size_t>(player)];
        for (size_t k = 0; k < day_->players.size(); ++k)  // a number out of the table's range
            if (day_->players[k].player == player) return static_cast<int>(k);
        return -1;
    }
    void set(int player, int k) {
        if (static_cast<size_t>(player) < slot_.size()) slot_[static_cast<size_t>(player)] = k;
    }
    std::vector<int> slot_;
    DayTally* day_ = nullptr;
};

void addLine(DayTally& t, DaySlots& slots, const fragLine& f, int line, int64_t seconds) {
    DayResult& r = t.result;
    const bool first = r.matches.empty();
    if (first) r.firstLine = line;
    r.lastLine = line;
    // A pause of exactly 1800 seconds stays in the match, and so does a stamp that goes backwards,
    // as the difference is then negative.
    if (first || r.matches.back().map != f.map || seconds - t.lastSeconds > kMatchPauseSeconds) {
        r.matches.push_back(DayMatch{f.map, line, 0});
    }
    ++r.matches.back().lines;
    t.lastSeconds = seconds;
    // Weapons play no part here: only a line whose killer is its victim counts as a suicide.
    if (f.killer == f.victim) {
        ++r.suicides;
        ++slots.of(f.victim).suis;
        return;
    }
    ++r.frags;
    ++slots.of(f.killer).frags;
    ++slots.of(f.victim).deaths;
}

bool better(const DayPlayer& a, const DayPlayer& b) {
    if (a.frags != b.frags) return a.frags > b.frags;
    if (a.net() != b.net()) return a.net() > b.net();
    // Player numbers are distinct within a day, so no two entries tie and the top three come out
    // the same on every run.
    return a.player < b.player;
}

}  // namespace

// Walks back from the last line to find where to start, tallies forward from there by day, then
// turns the tallies into results.
std::vector<DayResult> lastDaysOfPlay(const glblInfo& g, const Settings& settings, int days) {
    std::vector<DayResult> results;
    const int lines = std::min(g.fragLineCount, static_cast<int>(g.fragLines.size()));
    if (days <= 0 || lines <= 0) return results;
    // Back from the end to the first line of the last `days` days seen.
    LineDays back(settings.dayStartsAt);
    auto dayOf = [&](LineDays& clock, int i) { return clock.dayOf(g.fragLines[static_cast<size_t>(i)]); };
    int from = lines - 1;
    int seen = 1;
    int64_t current = dayOf(back, from);
    while (from > 0) {
        const int64_t d = dayOf(back, from - 1);
        if (d != current) {
            if (seen == days) break;
            ++seen;
            current = d;
        }
        --from;
    }
    // A map keeps its elements in place when others are added, so `t` and the pointer inside
    // `slots` stay valid; its key order also gives the latest day first below.
    std::map<int64_t, DayTally> tallies;
    LineDays clock(settings.dayStartsAt);
    LineSeconds seconds;
    DaySlots slots(static_cast<size_t>(std::max(g.plCount, 0)));
    DayTally* t = nullptr;
    int64_t tallied = 0;  // the day of `t`
    for (int i = from; i < lines; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        const int64_t day = dayOf(clock, i);
        if (!t || day != tallied) {
            t = &tallies[day];
            tallied = day;
            // Must come before addLine, which would otherwise book the line's players into the
            // previous day.
            slots.use(t);
        }
        addLine(*t, slots, f, i, seconds.of(f));
    }
    // The position in this array is the number stored in DayResult::records, so the order must
    // match RecordKind.
    const FeatRecord* records[] = {&g.feats.bestSpree, &g.feats.bestMulti, &g.feats.periodKills, &g.feats.dayKills};
    for (auto it = tallies.rbegin(); it != tallies.rend() && static_cast<int>(results.size()) < days; ++it) {
        DayResult r = std::move(it->second.result);
        r.day = it->first;
        // Taken before the players are moved out on the next line.
        r.players = static_cast<int>(it->second.players.size());
        std::vector<DayPlayer> all = std::move(it->second.players);
        // A day with fewer than three players lists them all.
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
