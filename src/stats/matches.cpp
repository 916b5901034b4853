// The cut of the matches and their scoreboards, in one pass over the frag
// lines. The players of the match under way have a slot each, found through
// a table by player number that is cleared for them when the match ends, so
// the work of a line does not grow with the players.
#include "stats/matches.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "base/dates.h"
#include "stats/feats.h"
#include "stats/parallel.h"

namespace zedo {

namespace {

// Limits only the map's part of a file name, in bytes; the stamp and a suffix come on top.
constexpr size_t kSafeNameMax = 64;

// What one player of the match under way carries from line to line.
struct Life {
    // Kills since the player's last death in this match.
    int spree = 0;
    int run = 0;                // kills in the multi-kill run under way
    std::int64_t runStart = 0;  // seconds of its first kill
    std::int64_t lastKill = 0;  // seconds of its last kill
    // Frags by weapon over the whole match; unlike the spree and the run, a death does not clear
    // them.
    std::array<int, kWeapSlots> weapFrags{};
};

// Reads a range of map periods line by line: the first line of a period or a long gap ends the
// open match and starts another, then the line is added to it. While a match is open, lives_ and
// the players of matches_.back() grow together, so one slot number serves both; finish() ends that
// pairing by sorting the players. One object serves one run(), which moves its matches out.
class MatchCutter {
public:
    // A negative plCount gives an empty table, and every player number is then out of range.
    MatchCutter(const glblInfo& g, const Settings& settings)
        : g_(g), settings_(settings), slotOf_(static_cast<size_t>(std::max(g.plCount, 0)), -1) {}

    // The matches of the map periods firstPeriod to endPeriod - 1, unnamed.
    std::vector<Match> run(int firstPeriod, int endPeriod) {
        const int lines = std::min(g_.fragLineCount, static_cast<int>(g_.fragLines.size()));
        for (int n = firstPeriod; n < endPeriod; ++n) {
            const int from = std::max(0, g_.mapChangeIdx[static_cast<size_t>(n)]);
            const int end = std::min(lines, g_.mapChangeIdx[static_cast<size_t>(n) + 1]);
            for (int i = from; i < end; ++i) {
                const fragLine& line = g_.fragLines[static_cast<size_t>(i)];
                secondsOf(line);
                // The gap is measured from the line just before, so a match may last any length as
                // long as no single pause exceeds the limit; a pause of exactly kMatchGapSeconds
                // does not cut. The test on `i` comes first because lastSeconds_ means nothing on
                // the first line and belongs to another period on later first lines.
                if (i == from || seconds_ - lastSeconds_ > kMatchGapSeconds) {
                    finish();
                    start(line, i, n);
                }
                lastSeconds_ = seconds_;
                take(line);
            }
        }
        // The last match has no following line to end it; if the range had no lines, this does
        // nothing.
        finish();
        return std::move(matches_);
    }

private:
    void secondsOf(const fragLine& line) {
        // The calendar conversion runs only when the date changes, as neighbouring lines mostly
        // share one. dated_ keeps the initial cachedDate_ of 0 from passing for a date already
        // converted.
        if (line.date != cachedDate_ || !dated_) {
            dated_ = true;
            cachedDate_ = line.date;
            midnight_ = stampSeconds(line.date, 0);
        }
        // The time is a number of the form HHMMSS: 134502 gives hour 13, minute 45 and second 2,
        // which is 49502 seconds after midnight.
        const std::int64_t hour = line.time / 10000;
        const std::int64_t minute = (line.time - hour * 10000) / 100;
        const std::int64_t second = line.time - hour * 10000 - minute * 100;
        seconds_ = midnight_ + hour * 3600 + minute * 60 + second;
    }

    void start(const fragLine& line, int at, int period) {
        Match m;
        m.map = line.map;
        // A map number without a name leaves mapName as it is by default; the match is kept all
        // the same.
        if (line.map >= 0 && static_cast<size_t>(line.map) < g_.mapNames.size())
            m.mapName = g_.mapNames[static_cast<size_t>(line.map)];
        m.period = period;
        m.firstLine = at;
        m.startDate = line.date;
        m.startTime = line.time;
        matches_.push_back(std::move(m));
        open_ = true;
        bloodDrawn_ = false;
    }

    // The slot of player `p` in the match under way; -1 for a number out of range.
    int slot(int p) {
        if (p < 0 || static_cast<size_t>(p) >= slotOf_.size()) return -1;
        int& s = slotOf_[static_cast<size_t>(p)];
        // The first line that names a player in this match gives them the next slot, with one
        // entry in lives_ and one in players, so that both have the same index.
        if (s < 0) {
            s = static_cast<int>(lives_.size());
            lives_.emplace_back();
            MatchPlayer mp;
            mp.player = p;
            matches_.back().players.push_back(mp);
        }
        return s;
    }

    void take(const fragLine& line) {
        Match& m = matches_.back();
        // The incident and the end stamp count before the player numbers are checked, so a line
        // with an invalid player still lengthens the match.
        ++m.incidents;
        m.endDate = line.date;
        m.endTime = line.time;
        // Both slots are fetched before references into m.players are taken, since slot() may
        // append to that vector and move it.
        const int k = slot(line.killer);
        const int v = line.victim == line.killer ? k : slot(line.victim);
        if (k < 0 || v < 0) return;
        MatchPlayer& killer = m.players[static_cast<size_t>(k)];
        MatchPlayer& victim = m.players[static_cast<size_t>(v)];
        if (k == v) {
            ++killer.suis;
        } else {
            ++killer.frags;
            ++victim.deaths;
            // Frags without a weapon count for the score but have no part in the choice of the
            // main weapon.
            if (isWeapon(line.killerWeap))
                ++lives_[static_cast<size_t>(k)].weapFrags[static_cast<size_t>(line.killerWeap)];
            if (isKill(line)) kill(m, k);
        }
        // Any death, suicide included, ends the spree and the multi-kill run. lastKill can keep
        // its old value, because kill() ignores the gap while the run is 0.
        Life& dead = lives_[static_cast<size_t>(v)];
        dead.spree = 0;
        dead.run = 0;
    }

    void kill(Match& m, int k) {
        MatchPlayer& mp = m.players[static_cast<size_t>(k)];
        Life& life = lives_[static_cast<size_t>(k)];
        // First blood goes to the first line of the match that isKill accepts; earlier suicides or
        // other frags do not use it up.
        if (!bloodDrawn_) {
            bloodDrawn_ = true;
            mp.firstBlood = true;
        }
        ++life.spree;
        mp.bestSpree = std::max(mp.bestSpree, life.spree);
        // Only a longer spree replaces the record, so the first player to reach a length keeps it.
        if (life.spree > m.longestSpree.figure) m.longestSpree = MatchFeat{mp.player, life.spree, 0};
        const std::int64_t gap = seconds_ - life.lastKill;
        // Each kill is timed from the one before, not from the start of the run. With
        // multiKillSeconds at 4, kills at seconds 0, 3 and 7 make a run of 3 that took 7 seconds;
        // a next kill at 12 starts a new run. A stamp that goes back also starts a new one.
        if (life.run > 0 && gap >= 0 && gap <= settings_.multiKillSeconds) {
            ++life.run;
        } else {
            life.run = 1;
            life.runStart = seconds_;
        }
        life.lastKill = seconds_;
        // One kill is no multi-kill, so bestMulti and fastestMulti stay untouched until the
        // second.
        if (life.run < 2) return;
        mp.bestMulti = std::max(mp.bestMulti, life.run);
        const int took = static_cast<int>(seconds_ - life.runStart);
        MatchFeat& best = m.fastestMulti;
        // Length comes before speed: 3 kills in 7 seconds replace 2 kills in 1, and only another 3
        // in under 7 seconds, or a run of 4, replace those. On a full tie the earlier run stays.
        if (life.run > best.figure || (life.run == best.figure && took < best.seconds))
            best = MatchFeat{mp.player, life.run, took};
    }

    // Ends the match under way: main weapons, places, the slots cleared.
    void finish() {
        // run() calls this before each start and once at the end, so it must also work with no
        // match open.
        if (!open_) return;
        open_ = false;
        Match& m = matches_.back();
        // This loop has to run before the sort below, while position `s` still means the same
        // player in m.players and lives_. Clearing slotOf_ for these players alone keeps the cost
        // of a short match small.
        for (size_t s = 0; s < m.players.size(); ++s) {
            MatchPlayer& mp = m.players[s];
            const std::array<int, kWeapSlots>& w = lives_[s].weapFrags;
            // max_element returns the first of equal counts, so the lower weapon number wins a
            // tie; with no weapon frags at all, mainWeapon keeps its default.
            const auto most = std::max_element(w.begin(), w.end());
            if (*most > 0) mp.mainWeapon = static_cast<int>(most - w.begin());
            slotOf_[static_cast<size_t>(mp.player)] = -1;
        }
        lives_.clear();
        // From here on a player's index in m.players is their place, which matchPlace and
        // indexMatches rely on. With equal score and deaths, the player seen first in the match
        // stays ahead.
        std::stable_sort(m.players.begin(), m.players.end(), [](const MatchPlayer& a, const MatchPlayer& b) {
            if (a.score() != b.score()) return a.score() > b.score();
            return a.deaths < b.deaths;
        });
        m.fileBase = matchFileName(m, "");  // without a suffix yet: the names are given in log order
    }

    const glblInfo& g_;
    const Settings& settings_;
    // By player number: the slot in the match under way, or -1 when the player is not in it.
    std::vector<int> slotOf_;
    // By slot, in step with the players of matches_.back().
    std::vector<Life> lives_;
    std::vector<Match> matches_;
    bool open_ = false;
    bool bloodDrawn_ = false;
    bool dated_ = false;
    std::int32_t cachedDate_ = 0;
    std::int64_t midnight_ = 0;
    std::int64_t seconds_ = 0;
    // The stamp of the line before, in seconds, for the gap test in run().
    std::int64_t lastSeconds_ = 0;
};

// The map name made safe for a file name.
std::string safeMapName(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        if (safe.size() == kSafeNameMax) break;
        // The ranges are spelled out so that the locale has no say. Each other byte becomes '_':
        // "DM-Deck16][" gives "DM-Deck16__".
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe.push_back(keep ? c : '_');
    }
    return safe.empty() ? std::string("map") : safe;
}

}  // namespace

// A match whose end stamp lies before its start counts as 0 seconds long.
int Match::seconds() const { return std::max(0, stampDiff(startDate, startTime, endDate, endTime)); }

std::vector<Match> cutMatches(const glblInfo& g, const Settings& settings) {
    return cutMatches(g, settings, Workers{});
}

std::vector<Match> cutMatches(const glblInfo& g, const Settings& settings, const Workers& w) {
    // The periods in parts of about equal lines, each cut on a thread of its
    // own: a match never runs across two periods.
    const int periods = std::max(0, std::min(g.mapChangeCount, static_cast<int>(g.mapChangeIdx.size()) - 1));
    // No more parts than periods, but at least one, so that cut[0] exists even for a log without
    // periods.
    const int parts = std::min(w.partsFor(g.fragLineCount), std::max(periods, 1));
    // Entry k is the first period of part k. The extra last entry keeps the value `periods` and
    // closes the last part.
    std::vector<int> firstPeriod(static_cast<size_t>(parts) + 1, periods);
    for (int k = 0, n = 0; k < parts; ++k) {
        const long long from = static_cast<long long>(g.fragLineCount) * k / parts;
        while (n < periods && g.mapChangeIdx[static_cast<size_t>(n) + 1] <= from) ++n;
        firstPeriod[static_cast<size_t>(k)] = k == 0 ? 0 : std::max(n, firstPeriod[static_cast<size_t>(k) - 1]);
    }
    std::vector<std::vector<Match>> cut(static_cast<size_t>(parts));
    stats::runParts(parts, [&](int k) {
        // Every part has its own cutter and writes only its own entry of `cut`, so the threads
        // share nothing but the input they read.
        cut[static_cast<size_t>(k)] =
            MatchCutter(g, settings).run(firstPeriod[static_cast<size_t>(k)], firstPeriod[static_cast<size_t>(k) + 1]);
    });
    // Parts hold ascending periods, so joining them in part order gives log order without a sort.
    std::vector<Match> matches = std::move(cut[0]);
    for (size_t k = 1; k < cut.size(); ++k)
        matches.insert(matches.end(), std::make_move_iterator(cut[k].begin()), std::make_move_iterator(cut[k].end()));
    // the names, in log order: a name given before gets the next suffix
    absl::flat_hash_set<std::string> given;
    given.reserve(matches.size());
    // Naming waits until all parts are joined, since a suffix depends on every earlier match.
    // Three matches with the same stem X become X, X-2 and X-3, with clash 0, 1 and 2; suffixed
    // names enter the set too, so a later stem cannot repeat one.
    for (Match& m : matches) {
        const std::string stem = std::move(m.fileBase);
        m.fileBase.clear();
        std::string name = stem;
        while (!given.insert(name).second) {
            ++m.clash;
            name = stem + '-' + std::to_string(m.clash + 1);
        }
        m.fileBase = std::move(name);
    }
    return matches;
}

std::string matchFileName(const Match& m, const char* ext) {
    if (!m.fileBase.empty()) return m.fileBase + ext;
    // "YYYY-MM-DDTHH:MM:SS" as "YYYYMMDD-HHMMSS"
    const std::string iso = isoStampText(m.startDate, m.startTime);
    // Used while fileBase is still empty, as in finish(); once cutMatches has set the name, the
    // line above returns it and nothing is derived again.
    std::string name = "matches/";
    for (const char c : iso) {
        if (c >= '0' && c <= '9')
            name.push_back(c);
        else if (c == 'T')
            name.push_back('-');
    }
    name += '-';
    name += safeMapName(m.mapName);
    if (m.clash > 0) {
        name += '-';
        name += std::to_string(m.clash + 1);
    }
    name += ext;
    return name;
}

std::string matchPageName(const Match& m) { return matchFileName(m, ".html"); }

// Cuts the matches, notes each one's day of play, and packs every player's latest matches into one
// flat array with offsets.
std::shared_ptr<const MatchIndex> indexMatches(const glblInfo& g, const Settings& settings, const Workers& w) {
    auto index = std::make_shared<MatchIndex>();
    index->list = cutMatches(g, settings, w);
    const std::vector<Match>& list = index->list;
    index->days.reserve(list.size());
    // In step with `list`; a match that runs past the change of day belongs to the day it starts
    // on.
    for (const Match& m : list) index->days.push_back(dayOfStamp(m.startDate, m.startTime, settings.dayStartsAt));
    // each player's last matches, walked from the newest
    const size_t players = static_cast<size_t>(std::max(g.plCount, 0));
    std::vector<std::vector<std::pair<int, int>>> last(players);  // the match and the place in it
    // The condition tests `i` before lowering it, so the unsigned index stops cleanly at 0 and an
    // empty list is skipped.
    for (size_t i = list.size(); i-- > 0;) {
        const std::vector<MatchPlayer>& board = list[i].players;
        for (size_t place = 0; place < board.size(); ++place) {
            // Needs no range check: slot() let only numbers below plCount onto a board.
            std::vector<std::pair<int, int>>& mine = last[static_cast<size_t>(board[place].player)];
            if (mine.size() < static_cast<size_t>(kRecentMatches))
                mine.emplace_back(static_cast<int>(i), static_cast<int>(place) + 1);
        }
    }
    index->recentStart.reserve(players + 1);
    // Player p's matches lie in `recent` from recentStart[p] up to recentStart[p + 1], newest
    // first, with the place at the same index in recentPlace. Players with 2, 0 and 1 matches give
    // the offsets 0, 2, 2, 3.
    for (const std::vector<std::pair<int, int>>& l : last) {
        index->recentStart.push_back(static_cast<int>(index->recent.size()));
        for (const auto& [match, place] : l) {
            index->recent.push_back(match);
            index->recentPlace.push_back(place);
        }
    }
    // The closing offset gives the last player an end like all the others.
    index->recentStart.push_back(static_cast<int>(index->recent.size()));
    return index;
}

// Places count from 1, so 0 is free to mean that the player was not in the match.
int matchPlace(const Match& m, int player) {
    for (size_t i = 0; i < m.players.size(); ++i)
        if (m.players[i].player == player) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace zedo
