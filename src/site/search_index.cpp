// The search's index: one short array per player, written as a script so
// that a page opened from disk can load it too.
#include "site/search_index.h"

#include <cmath>
#include <vector>

#include "base/dates.h"
#include "base/json_text.h"
#include "model/vocabulary.h"
#include "site/player_pages.h"
#include "site/template.h"
#include "tables/feat_names.h"

namespace zedo {

void SearchIndexMeta(std::FILE* out) {
    std::fprintf(out, "<meta name=\"zs-search-index\" content=\"%s\">\n", kSearchIndexName);
}

bool siteHasSearchIndex(const pathSet& paths) {
    for (const std::string& name : paths.pageHead)
        if (hasKeyword(name, "SearchIndex")) return true;
    return hasKeyword(compactPlayerTemplate(paths), "SearchIndex");
}

std::string searchIndexText(const pathSet& paths, const glblInfo& g, const PlayerList& players) {
    std::vector<const plyrInfo*> numbered(static_cast<size_t>(std::max(g.plCount, 0)), nullptr);
    for (const plyrInfo* p : players)
        if (p && p->index >= 0 && p->index < g.plCount) numbered[static_cast<size_t>(p->index)] = p;
    std::string out = "window.zedoSearch={\"version\":1,\"players\":[";
    bool first = true;
    for (size_t n = 0; n < numbered.size(); ++n) {
        const plyrInfo* p = numbered[n];
        if (!p || isHiddenPlayer(g, p->index)) continue;
        out += first ? "\n[" : ",\n[";
        first = false;
        out += jsonString(p->name, JsonStringForm::kAsciiEscapes);
        const std::string link = featPlayerLink(paths, g, p->index);
        out += ',';
        out += link.empty() ? std::string("null") : jsonString(link, JsonStringForm::kAsciiEscapes);
        const double netto = std::isfinite(p->netto) ? std::round(p->netto * 10.0) / 10.0 : 0.0;
        out += ',' + std::to_string(p->fragSum) + ',' + std::to_string(p->deathSum) + ',' + std::to_string(p->suiSum) +
               ',' + featNumber("%.1f", netto) + ',';
        const PlayerFeats* pf = n < g.feats.players.size() ? &g.feats.players[n] : nullptr;
        if (pf && pf->days > 0) {
            out += '"' + isoStampText(pf->lastDate, pf->lastTime).substr(0, 10) + '"';
        } else {
            out += "null";
        }
        out += ']';
    }
    out += "\n]};\n";
    return out;
}

}  // namespace zedo
