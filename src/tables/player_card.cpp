// The player card: what a player looks up first on their own page, in one
// narrow table of labels and values that fits a phone.
#include "tables/player_card.h"

#include <cstdio>
#include <string>

#include "base/strings.h"
#include "model/vocabulary.h"
#include "tables/feat_names.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// The lean form leaves out the closing tags, which HTML lets the parser supply, and the inline
// colours. Both forms write label and value as they come, so a caller has to pass text that is
// already fit for HTML.
void writeRow(std::FILE* out, const char* label, const std::string& value, bool lean) {
    if (lean) {
        std::fprintf(out, "<tr><th>%s<td>%s\n", label, value.c_str());
        return;
    }
    std::fprintf(out, "  <tr><td nowrap bgcolor=#581C3E><small>%s</small></td><td><small>%s</small></td></tr>\n", label,
                 value.c_str());
}

// Only exactly 1 takes the singular, so 0 reads "0 kills".
std::string count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// A negative index stands for no rival and gives a dash; it is tested before the name lookup.
std::string rival(const pathSet& paths, const glblInfo& g, int player, int kills) {
    if (player < 0) return "-";
    return featPlayerNameHtml(paths, g, player) + " (" + count(kills, "kill", "kills") + ")";
}

}  // namespace

void PlayerCard(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players, int curPlayer,
                bool lean) {
    const plyrInfo* p = currentPlayer(players, curPlayer);
    // The feats are addressed by p->index, not by curPlayer, which only selects the player from
    // the list. The sign is tested before the cast, as a negative index would turn into a huge
    // size_t.
    if (!p || p->index < 0 || static_cast<size_t>(p->index) >= g.feats.players.size()) return;
    const PlayerFeats& pf = g.feats.players[static_cast<size_t>(p->index)];
    const auto row = [lean](std::FILE* o, const char* label, const std::string& value) {
        writeRow(o, label, value, lean);
    };
    if (lean) {
        std::fprintf(out, "<table class=\"zs-card zs-lean\">\n<caption>Player Card</caption>\n");
    } else {
        std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-card>\n");
        std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center colspan=2><strong>Player Card</strong></td></tr>\n");
    }
    // A place of 0 or less means unranked. The total is rankCount, while the activity row below
    // counts against all entries of feats.players, so the two totals can differ.
    row(out, "Ranking",
        pf.rankPlace > 0 ? std::to_string(pf.rankPlace) + " of " + std::to_string(g.feats.rankCount) +
                               featNumber(" (score %.2f)", pf.rankScore)
                         : std::string("not ranked"));
    row(out, "Activity", std::to_string(pf.activityPlace) + " of " + std::to_string(g.feats.players.size()));
    row(out, "Frags", std::to_string(p->fragSum));
    row(out, "Deaths", std::to_string(p->deathSum));
    row(out, "Suicides", std::to_string(p->suiSum));
    // Without incidents there is nothing to take a percentage of, so a dash replaces the figure.
    row(out, "Netto", p->incSum > 0 ? featNumber("%4.1f%%", p->netto) : std::string("-"));
    // A negative value means no favourite. The same index picks the weapon's name and its frag
    // count, so both tables must be in the same slot order.
    row(out, "Favourite weapon",
        pf.favouriteWeapon >= 0 ? std::string(weaplist[static_cast<size_t>(pf.favouriteWeapon)]) + " (" +
                                      count(p->frags[static_cast<size_t>(pf.favouriteWeapon)], "frag", "frags") + ")"
                                : std::string("-"));
    row(out, "Nemesis", rival(paths, g, pf.nemesis, pf.nemesisKills));
    row(out, "Favourite victim", rival(paths, g, pf.victim, pf.victimKills));
    row(out, "Best spree", count(pf.bestSpree, "kill", "kills"));
    row(out, "Best multi-kill", pf.bestMulti > 0 ? count(pf.bestMulti, "kill", "kills") : std::string("-"));
    row(out, "First bloods", std::to_string(pf.firstBloods));
    // With no day played, the first and last stamps are not read and both rows show a dash.
    const bool seen = pf.days > 0;
    row(out, "First seen", seen ? featStampText(pf.firstDate, pf.firstTime) : std::string("-"));
    row(out, "Last seen", seen ? featStampText(pf.lastDate, pf.lastTime) : std::string("-"));
    row(out, "Days played", std::to_string(pf.days));
    std::fprintf(out, "</table>\n");
}

}  // namespace zedo
