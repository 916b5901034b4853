// The player lists of the names and netto pages: every player with a
// statistics page, with netto, incidents and a link to the page, sorted by
// name or by netto and split into three side-by-side columns.
#include "tables/player_lists.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/strings.h"
#include "model/records.h"
#include "stats/player_sort.h"

namespace zedo {

namespace {

void writePlayerRow(std::FILE* out, const pathSet& paths, const glblInfo& g, plyrInfo& p) {
    std::fprintf(out, "    <tr>\n");
    std::fprintf(out, "      <td align=right nowrap><small>%4.1f%%</small></td>\n", p.netto);
    std::fprintf(out, "      <td align=center bgcolor=#581C3E ><small>%d</small></td>\n", p.incSum);
    // The link only depends on the link base and the player, so it is
    // built in both link modes: a list never writes an empty link.
    p.plLink = playerPageName(g, paths.plLinkBase, p.index);
    std::fprintf(out, "      <td nowrap><small><a href=%s>%s</a></small></td></tr>\n", p.plLink.c_str(),
                 htmlEscape(p.name).c_str());
}

// Fills the last column up to the length of the others.
void writeFillerRow(std::FILE* out) {
    std::fprintf(out, "    <tr>\n");
    std::fprintf(out, "      <td align=right nowrap><small>&nbsp;</small></td>\n");
    std::fprintf(out, "      <td align=center bgcolor=#581C3E><small>&nbsp</small></td>\n");
    std::fprintf(out, "      <td nowrap><small>&nbsp</small></td></tr>\n");
}

}  // namespace

void TablePlayerQuickFinder(std::FILE* out, int start, int count, pathSet& paths, glblInfo& g, PlayerList& players,
                            int /*linkMode*/) {
    std::fprintf(out, "  <table cellpadding=2 cellspacing=1 border=0 align=center>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E nowrap>\n");
    std::fprintf(out, "      <td align=center><small>Netto:<br>%%</small></td>\n");
    std::fprintf(out, "      <td align=center><small>Sum:<br>F+D+S</small></td>\n");
    std::fprintf(out, "      <td align=center><small>Player</small></td></tr>\n");
    const int listed = std::min(g.statPlayers, static_cast<int>(players.size()));
    for (int i = start; i < start + count; ++i) {
        if (i >= 0 && i < listed) {
            writePlayerRow(out, paths, g, *players[static_cast<size_t>(i)]);
        } else {
            writeFillerRow(out);
        }
    }
    std::fprintf(out, "  </table>\n");
}

void TablePlayerOverview(std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players, int type) {
    const char* title = nullptr;
    int sortMode = 0;
    int linkMode = 0;
    if (type == kListByName) {
        title = "Name</em></font> Sorted</strong></td></tr>\n";
        sortMode = kSortStatPlayersName;
        linkMode = 2;
    } else if (type == kListByNetto) {
        title = "Netto %</em></font> Sorted</strong></td></tr>\n";
        sortMode = kSortStatPlayersNetto;
        linkMode = 1;
    } else {
        return;
    }
    plInfoSort(g, players, sortMode);

    const int total = g.statPlayers;
    const int height = total / 3 + (total % 3 > 0 ? 1 : 0);
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center colspan=3>\n");
    std::fprintf(out, "      <strong>Player's Statictics... <font color=#FFFF00><em>");
    std::fprintf(out, "%s", title);
    std::fprintf(out, "  <tr>\n");
    for (int column = 0; column < 3; ++column) {
        std::fprintf(out, "  <td nowrap>\n");
        TablePlayerQuickFinder(out, column * height, height, paths, g, players, linkMode);
        std::fprintf(out, "  </td>\n");
    }
    std::fprintf(out, "</tr></table><p>\n\n\n");
}

}  // namespace zedo
