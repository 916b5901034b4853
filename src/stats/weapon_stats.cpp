// The weapons' boards: the leaderboards from the player tallies, the records
// from one pass over the frag lines.
#include "stats/weapon_stats.h"

#include <algorithm>

#include "model/vocabulary.h"
#include "stats/feats.h"
#include "stats/line_days.h"

namespace zedo {

namespace {

// Kills per player and weapon since the last reset, with the players
// touched so that a reset costs what was counted.
class KillCounts {
public:
    explicit KillCounts(size_t players) : counts_(players), touched_(players, 0) {}
    int add(int p, int w) {
        const size_t i = static_cast<size_t>(p);
        // The flag keeps a player from being listed twice: they join the list on their first kill
        // after a reset, and later kills only raise the counts.
        if (!touched_[i]) {
            touched_[i] = 1;
            list_.push_back(p);
        }
        return ++counts_[i][static_cast<size_t>(w)];
    }
    void reset() {
        // The flags must fall together with the list: a flag left up would keep the player off the
        // next list, and their old counts would outlive the next reset.
        for (const int p : list_) {
            counts_[static_cast<size_t>(p)].fill(0);
            touched_[static_cast<size_t>(p)] = 0;
        }
        list_.clear();
    }

private:
    std::vector<WeapCounts> counts_;
    std::vector<char> touched_;
    std::vector<int> list_;
};

void records(const glblInfo& g, const Settings& settings, const std::vector<int>& matchStarts, WeaponBoards& out) {
    const int lines = countedLines(g);
    const fragLine* const line = g.fragLines.data();
    const size_t players = std::max(g.plNames.size(), static_cast<size_t>(std::max(g.plCount, 0)));
    KillCounts inMatch(players);
    KillCounts inDay(players);
    LineDays days(settings.dayStartsAt);
    size_t nextMatch = 0;
    int64_t day = 0;
    for (int i = 0; i < lines; ++i) {
        const fragLine& f = line[i];
        if (nextMatch < matchStarts.size() && matchStarts[nextMatch] <= i) {
            while (nextMatch < matchStarts.size() && matchStarts[nextMatch] <= i) ++nextMatch;
            inMatch.reset();
        }
        // The day is read before the filter below, so a line that is no weapon kill still ends a
        // day's count.
        const int64_t d = days.dayOf(f);
        if (i == 0 || d != day) {
            inDay.reset();
            day = d;
        }
        if (!isKill(f) || !isWeapon(f.killerWeap)) continue;
        WeaponBoard& b = out.weapons[static_cast<size_t>(f.killerWeap)];
        // add returns the count with this kill in it, so a third kill puts forward 3 at once and
        // no closing step is needed when a match or day ends.
        raiseRecord(b.matchKills, f.killer, inMatch.add(f.killer, f.killerWeap), f);
        raiseRecord(b.dayKills, f.killer, inDay.add(f.killer, f.killerWeap), f);
    }
}

}  // namespace

WeaponBoards computeWeaponBoards(const glblInfo& g, const Settings& settings, const PlayerList& players,
                                 const std::vector<int>& matchStarts) {
    WeaponBoards out;
    for (int w = 0; w < kWeapSlots; ++w) {
        WeaponBoard& b = out.weapons[static_cast<size_t>(w)];
        b.weapon = w;
        b.frags = g.fragsPerWeap[static_cast<size_t>(w)];
        b.deaths = g.deathsPerWeap[static_cast<size_t>(w)];
    }
    for (const plyrInfo* p : players) {
        for (int w = 0; w < kWeapSlots; ++w) {
            const int frags = p->frags[static_cast<size_t>(w)];
            // A player goes on the board of each weapon they scored with, and on none where the
            // tally is zero.
            if (frags > 0) out.weapons[static_cast<size_t>(w)].players.push_back({p->index, frags, p->fragSum});
        }
    }
    for (WeaponBoard& b : out.weapons)
        std::sort(b.players.begin(), b.players.end(), [](const WeaponPlayer& a, const WeaponPlayer& c) {
            // Equal frags fall back on the player number, as std::sort keeps no order among
            // equals: players 4 and 2 with 7 frags each come out as 2, 4.
            return a.frags != c.frags ? a.frags > c.frags : a.player < c.player;
        });
    records(g, settings, matchStarts, out);
    return out;
}

std::string weaponPageName(int weapon) {
    // The number indexes weaplist directly, so it must be in range; awardCell checks isWeapon
    // before it calls.
    return std::string("weapons/") + weaplist[static_cast<size_t>(weapon)] + ".html";
}

}  // namespace zedo
