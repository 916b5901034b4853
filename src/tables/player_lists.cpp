// The player lists of the names and netto pages: every player with a
// statistics page, with netto, incidents and a link to the page, sorted by
// name or by netto and split into three side-by-side columns; a long list is
// written in pages.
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
    std::string& link = p.detail.extra().plLink;
    link = playerPageName(g, paths.plLinkBase, p.index);
    std::fprintf(out, "      <td nowrap><small><a href=%s>%s</a></small></td></tr>\n", link.c_str(),
                 htmlEscape(p.name).c_str());
}

// Fills the last column up to the length of the others.
void writeFillerRow(std::FILE* out) {
    std::fprintf(out, "    <tr>\n");
    std::fprintf(out, "      <td align=right nowrap><small>&nbsp;</small></td>\n");
    std::fprintf(out, "      <td align=center bgcolor=#581C3E><small>&nbsp</small></td>\n");
    std::fprintf(out, "      <td nowrap><small>&nbsp</small></td></tr>\n");
}

void writeColumnHead(std::FILE* out) {
    std::fprintf(out, "  <table cellpadding=2 cellspacing=1 border=0 align=center>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E nowrap>\n");
    std::fprintf(out, "      <td align=center><small>Netto:<br>%%</small></td>\n");
    std::fprintf(out, "      <td align=center><small>Sum:<br>F+D+S</small></td>\n");
    std::fprintf(out, "      <td align=center><small>Player</small></td></tr>\n");
}

// The players after the first statPlayers that have a compact page, in the
// array's order (they are never re-sorted by a list).
std::vector<plyrInfo*> compactOnes(const glblInfo& g, const PlayerList& players) {
    std::vector<plyrInfo*> out;
    const size_t first = static_cast<size_t>(std::clamp(g.statPlayers, 0, static_cast<int>(players.size())));
    const size_t end = std::min(players.size(), first + static_cast<size_t>(std::max(g.compactPlayers, 0)));
    for (size_t i = first; i < end; ++i)
        if (players[i] && !isHiddenPlayer(g, players[i]->index)) out.push_back(players[i]);
    return out;
}

// The listed players in the list's order: the first statPlayers as the sort
// left them, merged with the compact ones sorted alike (a copy: the array
// keeps its order), the first ones first among equals.
std::vector<plyrInfo*> listedPlayers(const glblInfo& g, const PlayerList& players, int type) {
    std::vector<plyrInfo*> head;
    const size_t first = static_cast<size_t>(std::clamp(g.statPlayers, 0, static_cast<int>(players.size())));
    for (size_t i = 0; i < first; ++i)
        if (!isHiddenPlayer(g, players[i]->index)) head.push_back(players[i]);
    std::vector<plyrInfo*> tail = compactOnes(g, players);
    if (tail.empty()) return head;
    auto before = [type](const plyrInfo* a, const plyrInfo* b) {
        return type == kListByName ? a->name.compare(b->name) < 0 : a->netto > b->netto;
    };
    std::stable_sort(tail.begin(), tail.end(), before);
    std::vector<plyrInfo*> out;
    out.reserve(head.size() + tail.size());
    std::merge(head.begin(), head.end(), tail.begin(), tail.end(), std::back_inserter(out), before);
    return out;
}

}  // namespace

void TablePlayerQuickFinder(std::FILE* out, int start, int count, pathSet& paths, glblInfo& g, PlayerList& players,
                            int /*linkMode*/) {
    writeColumnHead(out);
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

int listedPlayerCount(const glblInfo& g, const PlayerList& players) {
    int n = 0;
    const size_t first = static_cast<size_t>(std::clamp(g.statPlayers, 0, static_cast<int>(players.size())));
    for (size_t i = 0; i < first; ++i)
        if (!isHiddenPlayer(g, players[i]->index)) ++n;
    return n + static_cast<int>(compactOnes(g, players).size());
}

int listPageCount(const glblInfo& g, const PlayerList& players, int rows) {
    if (rows <= 0) return 1;
    const int n = listedPlayerCount(g, players);
    return std::max(1, n / rows + (n % rows > 0 ? 1 : 0));
}

std::string listPageName(const std::string& first, int page) {
    if (page <= 0) return first;
    const std::string suffix = ".html";
    const std::string stem = first.ends_with(suffix) ? first.substr(0, first.size() - suffix.size()) : first;
    return stem + "-" + std::to_string(page + 1) + suffix;
}

void PlayerListPageLinks(std::FILE* out, const std::string& firstLink, const glblInfo& g, const PlayerList& players,
                         int page, int rows) {
    const int pages = listPageCount(g, players, rows);
    if (pages <= 1) return;
    std::fprintf(out, "<nav class=\"zs-pages\" aria-label=\"Pages of the list\">");
    const int listed = listedPlayerCount(g, players);
    for (int k = 0; k < pages; ++k) {
        const int from = k * rows + 1;
        const int to = std::min(listed, (k + 1) * rows);
        if (k == page) {
            std::fprintf(out, "%s<span aria-current=\"page\" title=\"Players %d to %d\">%d</span>", k > 0 ? " " : "",
                         from, to, k + 1);
        } else {
            std::fprintf(out, "%s<a href=\"%s\" title=\"Players %d to %d\">%d</a>", k > 0 ? " " : "",
                         htmlEscape(listPageName(firstLink, k)).c_str(), from, to, k + 1);
        }
    }
    std::fprintf(out, "</nav>\n");
}

void TablePlayerOverview(std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players, int type, int page,
                         int rows) {
    const char* title = nullptr;
    int sortMode = 0;
    if (type == kListByName) {
        title = "Name</em></font> Sorted</strong></td></tr>\n";
        sortMode = kSortStatPlayersName;
    } else if (type == kListByNetto) {
        title = "Netto %</em></font> Sorted</strong></td></tr>\n";
        sortMode = kSortStatPlayersNetto;
    } else {
        return;
    }
    plInfoSort(g, players, sortMode);

    const std::vector<plyrInfo*> listed = listedPlayers(g, players, type);
    size_t from = 0;
    size_t to = listed.size();
    if (rows > 0) {
        from = std::min(listed.size(), static_cast<size_t>(std::max(page, 0)) * static_cast<size_t>(rows));
        to = std::min(listed.size(), from + static_cast<size_t>(rows));
    }
    const int total = static_cast<int>(to - from);
    const int height = total / 3 + (total % 3 > 0 ? 1 : 0);
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center colspan=3>\n");
    std::fprintf(out, "      <strong>Player's Statictics... <font color=#FFFF00><em>");
    std::fprintf(out, "%s", title);
    std::fprintf(out, "  <tr>\n");
    for (int column = 0; column < 3; ++column) {
        std::fprintf(out, "  <td nowrap>\n");
        writeColumnHead(out);
        for (int r = 0; r < height; ++r) {
            const size_t at = from + static_cast<size_t>(column * height + r);
            if (at < to) {
                writePlayerRow(out, paths, g, *listed[at]);
            } else {
                writeFillerRow(out);
            }
        }
        std::fprintf(out, "  </table>\n");
        std::fprintf(out, "  </td>\n");
    }
    std::fprintf(out, "</tr></table><p>\n\n\n");
}

}  // namespace zedo
