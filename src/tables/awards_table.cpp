// The awards: one row per award with its winner and figure; most frags with
// a weapon has a row for every weapon that has frags. A sortable table of
// three columns.
#include "tables/awards_table.h"

#include <cstdio>
#include <string>

#include "base/strings.h"
#include "model/vocabulary.h"
#include "stats/weapon_stats.h"
#include "tables/feat_names.h"

namespace zedo {

namespace {

// The award's title; a weapon's award links its weapon's name to the
// weapon's page where the site has the weapon pages (the name alone, so
// that the title still wraps on a phone).
std::string awardCell(const glblInfo& g, const Award& a) {
    const std::string title = htmlEscape(awardTitle(a));
    if (a.kind != AwardKind::kWeaponFrags || !isWeapon(a.weapon) || !g.weaponBoards) return title;
    const std::string weapon = weaplist[static_cast<size_t>(a.weapon)];
    if (!title.ends_with(weapon)) return title;
    return title.substr(0, title.size() - weapon.size()) + "<a href=\"" + weaponPageName(a.weapon) + "\">" + weapon +
           "</a>";
}

}  // namespace

void TableAwards(std::FILE* out, const pathSet& paths, const glblInfo& g) {
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-awards data-zs-sortable>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><td><small>Award</small></td><td><small>Player</small></td>"
                 "<td align=right><small>Figure</small></td></tr>\n");
    bool any = false;
    for (const Award& a : g.feats.awards) {
        if (a.player < 0 || static_cast<size_t>(a.player) >= g.plNames.size()) continue;
        any = true;
        const std::string name = htmlEscape(g.plNames[static_cast<size_t>(a.player)]);
        const std::string link = featPlayerLink(paths, g, a.player);
        const std::string who = link.empty() ? name : "<a href=\"" + htmlEscape(link) + "\">" + name + "</a>";
        const std::string figure = featNumber(a.kind == AwardKind::kBestNetto ? "%4.1f%%" : "%.0f", a.figure);
        std::fprintf(out,
                     "  <tr><td><small>%s</small></td><td><small>%s</small></td>"
                     "<td align=right nowrap><small>%s</small></td></tr>\n",
                     awardCell(g, a).c_str(), who.c_str(), figure.c_str());
    }
    if (!any) std::fprintf(out, "  <tr><td colspan=3 align=center><small>No awards yet</small></td></tr>\n");
    std::fprintf(out, "</table>\n");
}

}  // namespace zedo
