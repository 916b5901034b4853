// The weapons' tables.
#include "tables/weapon_tables.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/strings.h"
#include "model/vocabulary.h"
#include "stats/weapon_stats.h"
#include "tables/charts_svg.h"
#include "tables/feat_names.h"
#include "tables/page_names.h"

namespace zedo {

namespace {

// Turns the weapon boards held in g into HTML fragments on an open stream, reading the shared
// records without changing them. The functions that take a weapon number first pass it through
// boardOf, which gives the board or nullptr, and leave before any output on nullptr, so no
// half-open table is left behind. The list instead walks the whole set of boards. Player cells go
// through featPlayerNameHtml and shares through chart::percentText, which keeps the table and the
// list after it alike.
const WeaponBoard* boardOf(const glblInfo& g, int weapon) {
    if (!g.weaponBoards || !isWeapon(weapon)) return nullptr;
    return &g.weaponBoards->weapons[static_cast<size_t>(weapon)];
}

bool recordRow(std::FILE* out, const pathSet& paths, const glblInfo& g, const char* title, const FeatRecord& r) {
    // A record whose player number has no name in plNames gives no row, and the false tells the
    // caller so. The signed test must come first, because a negative number cast to size_t would
    // turn into a huge one.
    if (r.player < 0 || static_cast<size_t>(r.player) >= g.plNames.size()) return false;
    // An unknown map only leaves its cell empty; the record is still shown.
    const std::string map =
        r.map >= 0 && static_cast<size_t>(r.map) < g.mapNames.size() ? g.mapNames[static_cast<size_t>(r.map)] : "";
    // The title goes out unescaped, so callers must pass text that is ready for HTML. The
    // temporary strings behind the c_str() calls live until fprintf returns.
    std::fprintf(out, "  <tr><td>%s</td><td>%s</td><td align=right>%d</td><td>%s</td><td nowrap>%s</td></tr>\n", title,
                 featPlayerNameHtml(paths, g, r.player).c_str(), r.figure, htmlEscape(map).c_str(),
                 featStampText(r.date, r.time).c_str());
    return true;
}

}  // namespace

std::string weaponTemplate(const pathSet& paths) {
    return namedLikeMain(paths.pageHead[kPageMain], "Weapon", "Head.html");
}

void TableWeaponList(std::FILE* out, const pathSet& paths, const glblInfo& g) {
    if (!g.weaponBoards) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-weapons data-zs-sortable>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>Weapon</th><th scope=col>Frags</th><th scope=col>Deaths</th>"
                 "<th scope=col>Top player</th></tr>\n");
    for (const WeaponBoard& b : g.weaponBoards->weapons) {
        // The top player is simply the first entry, so this relies on the board being sorted by
        // frags. The empty test is needed because front() on an empty vector is undefined.
        const std::string top = b.players.empty() ? "" : featPlayerNameHtml(paths, g, b.players.front().player);
        std::fprintf(out,
                     "  <tr><td><a href=\"%s\">%s</a></td><td align=right>%d</td><td align=right>%d</td>"
                     "<td>%s</td></tr>\n",
                     weaponPageName(b.weapon).c_str(), weaplist[static_cast<size_t>(b.weapon)], b.frags, b.deaths,
                     top.c_str());
    }
    std::fprintf(out, "</table>\n");
}

void WeaponName(std::FILE* out, const glblInfo& g, int weapon) {
    // The board itself isn't used here; the lookup only keeps weaplist from being indexed with a
    // bad number.
    if (!boardOf(g, weapon)) return;
    std::fprintf(out, "%s\n", weaplist[static_cast<size_t>(weapon)]);
}

void TableWeaponSummary(std::FILE* out, const glblInfo& g, int weapon) {
    const WeaponBoard* b = boardOf(g, weapon);
    if (!b) return;
    // The whole for the share is the sum over fragsPerWeap, not over the boards.
    int all = 0;
    for (const int n : g.fragsPerWeap) all += n;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-card>\n");
    const auto row = [out](const char* what, const std::string& value) {
        std::fprintf(out, "  <tr><th scope=row bgcolor=#581C3E>%s</th><td align=right>%s</td></tr>\n", what,
                     value.c_str());
    };
    row("Frags", std::to_string(b->frags));
    row("Share of the weapon frags", chart::percentText(b->frags, all) + "%");
    row("Deaths holding it", std::to_string(b->deaths));
    row("Players who scored with it", std::to_string(b->players.size()));
    std::fprintf(out, "</table>\n");
}

void TableWeaponPlayers(std::FILE* out, const pathSet& paths, const glblInfo& g, int weapon) {
    const WeaponBoard* b = boardOf(g, weapon);
    if (!b) return;
    const size_t rows = std::min(b->players.size(), static_cast<size_t>(kWeaponRowsShown));
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-board data-zs-sortable>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>N&deg;</th><th scope=col>Player</th><th scope=col>Frags</th>"
                 "<th scope=col>Of the player's frags</th></tr>\n");
    for (size_t i = 0; i < rows; ++i) {
        const WeaponPlayer& p = b->players[i];
        std::fprintf(out,
                     "  <tr><td align=right>%zu</td><td>%s</td><td align=right>%d</td><td align=right>%s%%</td></tr>\n",
                     i + 1, featPlayerNameHtml(paths, g, p.player).c_str(), p.frags,
                     chart::percentText(p.frags, p.fragSum).c_str());
    }
    if (rows == 0) std::fprintf(out, "  <tr><td colspan=4 align=center>No frags yet</td></tr>\n");
    std::fprintf(out, "</table>\n");
    // When the table already holds everyone, the list and the count are left out.
    if (rows == b->players.size()) return;
    // With 1200 players, rows is 50 and listed is 1000: the list runs from place 51 to 1000, and
    // the closing line counts the other 200.
    const size_t listed = std::min(b->players.size(), static_cast<size_t>(kWeaponPlayersShown));
    std::fprintf(out, "<ol class=zs-more-list start=%zu>\n", rows + 1);
    for (size_t i = rows; i < listed; ++i) {
        const WeaponPlayer& p = b->players[i];
        std::fprintf(out, "<li>%s %d (%s%%)</li>\n", featPlayerNameHtml(paths, g, p.player).c_str(), p.frags,
                     chart::percentText(p.frags, p.fragSum).c_str());
    }
    std::fprintf(out, "</ol>\n");
    if (listed < b->players.size())
        std::fprintf(out, "<p class=zs-more-count>and %zu more players who scored with it</p>\n",
                     b->players.size() - listed);
}

void TableWeaponRecords(std::FILE* out, const pathSet& paths, const glblInfo& g, int weapon) {
    const WeaponBoard* b = boardOf(g, weapon);
    if (!b) return;
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-records>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><th scope=col>Record</th><th scope=col>Player</th><th scope=col>Kills</th>"
                 "<th scope=col>Map</th><th scope=col>When</th></tr>\n");
    bool any = recordRow(out, paths, g, "Most kills in a match", b->matchKills);
    // The call stands left of the || so that it always runs. With any first, a written match
    // record would short-circuit it and the day's row would be missing.
    any = recordRow(out, paths, g, "Most kills in a day", b->dayKills) || any;
    if (!any) std::fprintf(out, "  <tr><td colspan=5 align=center>No kills yet</td></tr>\n");
    std::fprintf(out, "</table>\n");
}

}  // namespace zedo
