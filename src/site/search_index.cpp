// The search's index: one short array per player, written as a script so
// that a page opened from disk can load it too.
#include "site/search_index.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/dates.h"
#include "base/json_text.h"
#include "model/vocabulary.h"
#include "site/player_pages.h"
#include "site/rating_json.h"
#include "site/template.h"
#include "stats/ordered_blocks.h"
#include "tables/feat_names.h"

namespace zedo {

// Produces a script that assigns one object to window.zedoSearch, and the meta tag that tells a
// page the script's name. A check of the templates tells whether a site uses the index at all. The
// writer puts players into a table by number, formats blocks of it on up to the given number of
// threads and emits them in order; the text version collects the same pieces in a string.
void SearchIndexMeta(std::FILE* out) {
    std::fprintf(out, "<meta name=\"zs-search-index\" content=\"%s\">\n", kSearchIndexName);
}

bool siteHasSearchIndex(const pathSet& paths) {
    for (const std::string& name : paths.pageHead)
        if (hasKeyword(name, "SearchIndex")) return true;
    // The compact template's name is derived from the main page's, so it is looked at apart from
    // the list above, whatever the settings say about compact pages.
    return hasKeyword(compactPlayerTemplate(paths), "SearchIndex");
}

void writeSearchIndex(const pathSet& paths, const glblInfo& g, const PlayerList& players,
                      const std::function<void(std::string_view)>& emit, int threads) {
    // A negative count becomes 0 here; converted to size_t as it is, it would ask for a huge
    // table.
    std::vector<const plyrInfo*> numbered(static_cast<size_t>(std::max(g.plCount, 0)), nullptr);
    for (const plyrInfo* p : players)
        if (p && p->index >= 0 && p->index < g.plCount) numbered[static_cast<size_t>(p->index)] = p;
    // the first player listed: the one without the comma before it
    size_t first = 0;
    while (first < numbered.size() && (!numbered[first] || isHiddenPlayer(g, numbered[first]->index))) ++first;
    emit("window.zedoSearch={\"version\":1,\"players\":[");
    constexpr size_t kBlock = 2048;  // players
    auto format = [&](size_t block, std::string& out) {
        // One per block, so that blocks on different threads share no changing state.
        StampTexts stamps;
        const size_t end = std::min(numbered.size(), (block + 1) * kBlock);
        for (size_t n = block * kBlock; n < end; ++n) {
            const plyrInfo* p = numbered[n];
            if (!p || isHiddenPlayer(g, p->index)) continue;
            out += n == first ? "\n[" : ",\n[";
            appendJsonString(out, p->name, JsonStringForm::kAsciiEscapes);
            // An empty link is written as null, which keeps the values after it at their positions
            // in the array.
            const std::string link = featPlayerLink(paths, g, p->index);
            out += ',';
            if (link.empty())
                out += "null";
            else
                appendJsonString(out, link, JsonStringForm::kAsciiEscapes);
            for (const int figure : {p->fragSum, p->deathSum, p->suiSum}) {
                out += ',';
                appendJsonNumber(out, figure);
            }
            out += ',';
            // Infinity and NaN have no JSON form, so they become 0.0. Otherwise 12.25 goes to
            // 122.5, is rounded to 123 and written as 12.3.
            appendFixed(out, std::isfinite(p->netto) ? std::round(p->netto * 10.0) / 10.0 : 0.0, 1);
            out += ',';
            // The feats may cover fewer players than the table; one beyond their end gets null as
            // the day.
            const PlayerFeats* pf = n < g.feats.players.size() ? &g.feats.players[n] : nullptr;
            if (pf && pf->days > 0) {
                // the day of the last frag line seen
                out += '"';
                const size_t at = out.size();
                stamps.append(out, pf->lastDate, pf->lastTime);
                // Keeps at most the first 10 characters of the stamp just appended, leaving a
                // shorter one whole.
                out.resize(at + std::min<size_t>(10, out.size() - at));
                out += '"';
            } else {
                out += "null";
            }
            out += ']';
        }
    };
    // Rounded up, 5000 slots give 3 blocks, the last from 4096 to 4999; an empty table gives none.
    stats::writeBlocksInOrder((numbered.size() + kBlock - 1) / kBlock, threads, format, emit);
    emit("\n]};\n");
}

std::string searchIndexText(const pathSet& paths, const glblInfo& g, const PlayerList& players) {
    std::string text;
    writeSearchIndex(paths, g, players, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace zedo
