// The sharing tags of the pages.
#include "site/share_tags.h"

#include <string>

#include "base/strings.h"
#include "cards/card_figures.h"
#include "cards/player_cards.h"
#include "site/feed_atom.h"
#include "site/share_links.h"
#include "tables/writer_checks.h"

namespace zedo {

// Writes a page's sharing tags straight to its open file. MetaFeedLink needs only the site's
// address, while MetaPlayerCard works in stages: the description first, then the tags that need an
// absolute address, then the image tags if cards are wanted, with an early return where the next
// stage does not apply. The player's name and figures pass through visibleText and then htmlEscape
// before they enter an attribute.
void MetaFeedLink(std::FILE* out, const Settings& settings) {
    if (settings.siteUrl.empty()) return;
    const std::string link = feedHeadLink(settings);
    std::fwrite(link.data(), 1, link.size(), out);
}

void MetaPlayerCard(std::FILE* out, const pathSet& paths, const Settings& settings, const glblInfo& g,
                    const PlayerList& players, int curPlayer, int currentPeriod) {
    const plyrInfo* p = currentPlayer(players, curPlayer);
    if (!p) return;
    const CardFigures figures = cardFiguresOf(g, settings, *p);
    // Escaped once here and used again as it is in the image's alternative text, where a second
    // htmlEscape would escape the escapes.
    const std::string summary = htmlEscape(visibleText(cardSummary(figures)));
    std::fprintf(out, "<meta property=\"og:description\" content=\"%s\">\n", summary.c_str());
    if (settings.siteUrl.empty() || currentPeriod >= 0) return;
    const std::string page = playerPageName(g, paths.plLinkBase, p->index);
    std::fprintf(out, "<meta property=\"og:url\" content=\"%s\">\n", htmlEscape(absoluteUrl(settings, page)).c_str());
    if (!cardsWanted(settings)) {
        std::fprintf(out, "<meta name=\"twitter:card\" content=\"summary\">\n");
        return;
    }
    // The image's name is derived from the page's name, so both addresses follow from the same
    // playerPageName result.
    std::fprintf(out, "<meta property=\"og:image\" content=\"%s\">\n",
                 htmlEscape(absoluteUrl(settings, cardName(page))).c_str());
    std::fprintf(out, "<meta property=\"og:image:type\" content=\"image/png\">\n");
    std::fprintf(out, "<meta property=\"og:image:width\" content=\"%d\">\n", kCardWidth);
    std::fprintf(out, "<meta property=\"og:image:height\" content=\"%d\">\n", kCardHeight);
    std::fprintf(out, "<meta property=\"og:image:alt\" content=\"%s: %s\">\n", htmlEscape(visibleText(p->name)).c_str(),
                 summary.c_str());
    std::fprintf(out, "<meta name=\"twitter:card\" content=\"summary_large_image\">\n");
}

}  // namespace zedo
