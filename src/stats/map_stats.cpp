// The maps' boards, from one pass over the matches' frag lines.
#include "stats/map_stats.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <utility>

#include "base/dates.h"
#include "stats/feats.h"
#include "stats/line_days.h"

namespace zedo {

namespace {

// The players' slots in the board of the match being read: a player's slot
// is looked up among the maps the player has played once a match.
class MatchSlots {
public:
    // Every entry of match_ starts at -1, a number no match has, so a player's first line in match
    // 0 is already seen as new to the match.
    explicit MatchSlots(size_t players)
        : match_(players, -1), slot_(players, 0), spree_(players, 0), kills_(players, 0), played_(players) {}

    // The slot of player `p` in `board` during match `m`; a player new to
    // the match starts a new life.
    MapPlayer& of(int p, int m, MapBoard& board) {
        const size_t i = static_cast<size_t>(p);
        // The spree and the kills are reset when a player first shows up in a match, not for all
        // players when the match starts. Until `of` has run for a player in the current match,
        // spree() and kills() still hold values of an earlier one.
        if (match_[i] != m) {
            match_[i] = m;
            spree_[i] = 0;
            kills_[i] = 0;
            slot_[i] = slotOn(i, board);
        }
        // The reference points into board.players and lasts only until a later call adds a player
        // to the same board.
        return board.players[static_cast<size_t>(slot_[i])];
    }
    int& spree(int p) { return spree_[static_cast<size_t>(p)]; }
    int& kills(int p) { return kills_[static_cast<size_t>(p)]; }

private:
    // The player's slot on the board's map, made when the player is new there.
    int32_t slotOn(size_t i, MapBoard& board) {
        for (const auto& [map, slot] : played_[i])
            if (map == board.map) return slot;
        // A slot is an index, so it stays right while the vector grows, but not once the board is
        // sorted.
        const auto slot = static_cast<int32_t>(board.players.size());
        board.players.push_back(MapPlayer{static_cast<int32_t>(i)});
        played_[i].emplace_back(board.map, slot);
        return slot;
    }

    std::vector<int> match_;
    std::vector<int32_t> slot_;
    std::vector<int> spree_;
    std::vector<int> kills_;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> played_;  // each player's (map, slot) pairs
};

// The board's order. The player number settles what frags and net leave equal, so the result does
// not depend on the sort being stable.
bool before(const MapPlayer& a, const MapPlayer& b) {
    if (a.frags != b.frags) return a.frags > b.frags;
    if (a.net() != b.net()) return a.net() > b.net();
    return a.player < b.player;
}

}  // namespace

MapBoards computeMapBoards(const glblInfo& g, const std::vector<int>& matchStarts) {
    MapBoards out;
    out.maps.resize(g.mapNames.size());
    for (size_t m = 0; m < out.maps.size(); ++m) out.maps[m].map = static_cast<int>(m);
    out.pages = mapPageNames(g.mapNames);
    const int lines = countedLines(g);
    const fragLine* const line = g.fragLines.data();
    MatchSlots slots(g.plNames.size() > static_cast<size_t>(g.plCount) ? g.plNames.size()
                                                                       : static_cast<size_t>(g.plCount));
    for (size_t k = 0; k < matchStarts.size(); ++k) {
        const int from = matchStarts[k];
        const int end = k + 1 < matchStarts.size() ? matchStarts[k + 1] : lines;
        // Skips an empty or out-of-range match, so that line[from] and line[end - 1] below both
        // exist.
        if (from < 0 || from >= end || end > lines) continue;
        const int map = line[from].map;
        if (map < 0 || static_cast<size_t>(map) >= out.maps.size()) continue;
        MapBoard& b = out.maps[static_cast<size_t>(map)];
        // The position in matchStarts serves as the match number; it differs for each match,
        // including two in a row on one map.
        const int m = static_cast<int>(k);
        ++b.matches;
        // A match of one line adds 0, and a negative difference is raised to 0 so that it can't
        // shorten the map's total.
        b.seconds += std::max(0, stampDiff(line[from].date, line[from].time, line[end - 1].date, line[end - 1].time));
        for (int i = from; i < end; ++i) {
            const fragLine& f = line[i];
            ++b.incidents;
            ++b.hours[static_cast<size_t>(LineDays::hourOf(f))];
            MapPlayer& victim = slots.of(f.victim, m, b);
            if (f.victim == f.killer) {
                ++b.suis;
                ++victim.suis;
                // A suicide ends the spree but leaves the kills of the match, which count across
                // lives.
                slots.spree(f.victim) = 0;
                continue;
            }
            ++b.frags;
            ++victim.deaths;
            slots.spree(f.victim) = 0;
            // The victim's figures are finished before this call: a killer new to the map is
            // appended to b.players, which may move the vector and leave `victim` dangling.
            MapPlayer& killer = slots.of(f.killer, m, b);
            ++killer.frags;
            // A frag that isKill rejects has counted as frag and death and has ended the victim's
            // spree, but adds nothing to the killer's spree or match kills.
            if (!isKill(f)) continue;
            const int spree = ++slots.spree(f.killer);
            killer.bestSpree = std::max(killer.bestSpree, spree);
            raiseRecord(b.bestSpree, f.killer, spree, f);
            raiseRecord(b.matchKills, f.killer, ++slots.kills(f.killer), f);
        }
    }
    // Sorting comes after the last match, because the slots kept by MatchSlots are positions in
    // the unsorted vectors.
    for (MapBoard& b : out.maps) std::sort(b.players.begin(), b.players.end(), before);
    return out;
}

std::vector<std::string> mapPageNames(const std::vector<std::string>& mapNames) {
    constexpr size_t kMaxSafe = 64;
    std::vector<std::string> out;
    out.reserve(mapNames.size());
    std::unordered_set<std::string> taken;  // the names given, in lower case
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const std::string& name : mapNames) {
        std::string safe;
        for (const char c : name) {
            if (safe.size() == kMaxSafe) break;
            const auto u = static_cast<unsigned char>(c);
            // The test for u < 0x80 keeps bytes above ASCII out whatever the locale says, so a
            // character of several bytes becomes as many '_'.
            safe += (u < 0x80 && (std::isalnum(u) || c == '-' || c == '_')) ? c : '_';
        }
        if (safe.empty()) safe = "map";
        std::string given = safe;
        // Each name tried is entered in `taken` if it is free, suffixed ones too. The maps "DM-A",
        // "dm-a" and "DM-A" get "DM-A", "dm-a-2" and "DM-A-3": for the third, both "dm-a" and
        // "dm-a-2" are already there.
        for (int n = 2; !taken.insert(lower(given)).second; ++n) given = safe + "-" + std::to_string(n);
        out.push_back("maps/" + given + ".html");
    }
    return out;
}

}  // namespace zedo
