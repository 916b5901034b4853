// The days of play, from one pass over the frag lines; the weeks and months
// summed from them.
#include "stats/history_days.h"

#include <algorithm>

#include "base/dates.h"
#include "stats/feats.h"
#include "stats/line_days.h"

namespace zedo {

namespace {

// The day being read: each player's slot in it, found by the run of lines
// (a segment) the slot was made in.
class DaySlots {
public:
    explicit DaySlots(size_t players) : segment_(players, -1), slot_(players, 0) {}
    // Finds or makes the player's entry in `d`. A stored segment number other than the current one
    // means that the slot belongs to an earlier run, so nothing has to be cleared when the day
    // changes. The reference holds only until the next call that adds a player, since push_back
    // may move the entries.
    DayPlayer& of(int p, int segment, PlayDay& d) {
        const size_t i = static_cast<size_t>(p);
        if (segment_[i] != segment) {
            segment_[i] = segment;
            slot_[i] = static_cast<int32_t>(d.players.size());
            d.players.push_back(DayPlayer{p});
        }
        return d.players[static_cast<size_t>(slot_[i])];
    }

private:
    std::vector<int> segment_;
    std::vector<int32_t> slot_;
};

bool byPlayer(const DayPlayer& a, const DayPlayer& b) { return a.player < b.player; }

// Adds `from`'s players (by player number) into `into`'s.
void mergePlayers(std::vector<DayPlayer>& into, const std::vector<DayPlayer>& from) {
    // Both lists must be ascending by player number with no player twice; one walk over them keeps
    // that order. Players {2, 5} and {5, 7} give {2, 5, 7}, with the figures of 5 added up.
    std::vector<DayPlayer> out;
    out.reserve(into.size() + from.size());
    size_t a = 0;
    size_t b = 0;
    while (a < into.size() || b < from.size()) {
        if (b == from.size() || (a < into.size() && into[a].player < from[b].player)) {
            out.push_back(into[a++]);
        } else if (a == into.size() || from[b].player < into[a].player) {
            out.push_back(from[b++]);
        } else {
            DayPlayer p = into[a++];
            p.frags += from[b].frags;
            p.deaths += from[b].deaths;
            p.suis += from[b].suis;
            ++b;
            out.push_back(p);
        }
    }
    into = std::move(out);
}

// Adds `d` into the sum `s`.
void addDay(PlayDay& s, const PlayDay& d) {
    s.incidents += d.incidents;
    s.frags += d.frags;
    s.suis += d.suis;
    s.matches += d.matches;
    mergePlayers(s.players, d.players);
    // On equal sprees the one already in `s` stays, so the earlier one wins when days are added in
    // order. The field `days` is left to the caller.
    if (d.bestSpree.figure > s.bestSpree.figure) s.bestSpree = d.bestSpree;
}

}  // namespace

// Cuts the lines into runs of one day, counts each run, then sorts the runs by day and joins those
// of the same day. `matchStarts` must be ascending line indices, because it is walked once
// alongside the lines.
PlayHistory computeHistory(const glblInfo& g, const Settings& settings, const std::vector<int>& matchStarts) {
    const int lines = countedLines(g);
    const fragLine* const line = g.fragLines.data();
    const size_t players = std::max(g.plNames.size(), static_cast<size_t>(std::max(g.plCount, 0)));
    std::vector<PlayDay> segments;  // runs of lines of one day, in log order
    DaySlots slots(players);
    std::vector<int> spree(players, 0);
    std::vector<int> lifeMatch(players, -1);
    LineDays days(settings.dayStartsAt);
    size_t nextMatch = 0;
    int match = -1;
    for (int i = 0; i < lines; ++i) {
        const fragLine& f = line[i];
        const int64_t day = days.dayOf(f);
        if (segments.empty() || segments.back().day != day) {
            segments.emplace_back();
            segments.back().day = day;
            segments.back().lastDay = day;
        }
        PlayDay& d = segments.back();
        const int seg = static_cast<int>(segments.size()) - 1;
        while (nextMatch < matchStarts.size() && matchStarts[nextMatch] <= i) {
            // Only a start exactly at this line counts as a match of the day; the loop passes over
            // smaller indices but still moves `match` on.
            if (matchStarts[nextMatch] == i) ++d.matches;
            ++nextMatch;
            match = static_cast<int>(nextMatch) - 1;
        }
        ++d.incidents;
        // A player's spree is set to 0 lazily, at the first use after `match` has changed, instead
        // of for all players at each match start. It is not reset at a day change, so a spree
        // running past the day boundary counts in full for the later day.
        const auto life = [&](int p) -> int& {
            if (lifeMatch[static_cast<size_t>(p)] != match) {
                lifeMatch[static_cast<size_t>(p)] = match;
                spree[static_cast<size_t>(p)] = 0;
            }
            return spree[static_cast<size_t>(p)];
        };
        DayPlayer& victim = slots.of(f.victim, seg, d);
        life(f.victim) = 0;
        if (f.victim == f.killer) {
            ++d.suis;
            ++victim.suis;
            continue;
        }
        ++d.frags;
        // This must come before the killer's slot is fetched, as adding the killer may move the
        // entries and leave `victim` dangling.
        ++victim.deaths;
        ++slots.of(f.killer, seg, d).frags;
        // A frag with no weapon on either side ends the victim's spree but does not lengthen the
        // killer's.
        if (isKill(f)) raiseRecord(d.bestSpree, f.killer, ++life(f.killer), f);
    }
    // Slots were made in order of appearance; `mergePlayers` needs them by player number.
    for (PlayDay& s : segments) std::sort(s.players.begin(), s.players.end(), byPlayer);
    // A clock that steps back may bring a day again: its runs are one day.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const PlayDay& a, const PlayDay& b) { return a.day < b.day; });
    PlayHistory h;
    for (PlayDay& s : segments) {
        // `days` is not added here, since both runs are the same day. The stable sort kept them in
        // log order, so the earlier run wins a tie for the best spree.
        if (!h.days.empty() && h.days.back().day == s.day)
            addDay(h.days.back(), s);
        else
            h.days.push_back(std::move(s));
    }
    return h;
}

PlayDay sumDays(const PlayDay* first, const PlayDay* last) {
    PlayDay s;
    if (first == last) return s;
    s.day = first->day;
    s.lastDay = (last - 1)->lastDay;
    // Starts from 0 because the loop adds the `days` of every entry, the first one included.
    s.days = 0;
    for (const PlayDay* d = first; d != last; ++d) {
        addDay(s, *d);
        s.days += d->days;
    }
    return s;
}

int64_t weekOf(int64_t day) {
    const int weekday = weekdayOfDay(day);  // 0 Sunday
    // Steps back to the Monday of the week: Sunday (0) goes back 6 days, Monday (1) none and
    // Wednesday (3) 2.
    return day - (weekday + 6) % 7;
}

int monthOf(int64_t day) {
    const std::string text = dayText(day);  // YYYY-MM-DD
    // Cuts from the end of the text, so the length of the year does not matter: 2024-03-15 gives
    // 2024 * 100 + 3 = 202403.
    return std::stoi(text.substr(0, text.size() - 6)) * 100 + std::stoi(text.substr(text.size() - 5, 2));
}

std::vector<DayPlayer> topPlayers(const PlayDay& d, bool byNet, int count) {
    std::vector<DayPlayer> out;
    for (const DayPlayer& p : d.players)
        if ((byNet ? p.net() : p.frags) > 0) out.push_back(p);
    const auto figure = [byNet](const DayPlayer& p) { return byNet ? p.net() : p.frags; };
    // A negative `count` gives an empty list, and one above the number of candidates gives them
    // all.
    const size_t n = std::min(out.size(), static_cast<size_t>(std::max(count, 0)));
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), out.end(),
                      [&](const DayPlayer& a, const DayPlayer& b) {
                          // Equal figures go by the lower player number, which makes the order
                          // definite although partial_sort is not stable.
                          return figure(a) != figure(b) ? figure(a) > figure(b) : a.player < b.player;
                      });
    out.resize(n);
    return out;
}

std::vector<PlayDay> groupDays(const PlayHistory& h, bool byMonth) {
    std::vector<PlayDay> out;
    const auto key = [byMonth](int64_t day) { return byMonth ? static_cast<int64_t>(monthOf(day)) : weekOf(day); };
    // Joins neighbouring days with the same key, which relies on `h.days` being in day order. A
    // week or month without play gets no entry.
    for (size_t i = 0; i < h.days.size();) {
        size_t j = i + 1;
        while (j < h.days.size() && key(h.days[j].day) == key(h.days[i].day)) ++j;
        out.push_back(sumDays(h.days.data() + i, h.days.data() + j));
        i = j;
    }
    return out;
}

}  // namespace zedo
