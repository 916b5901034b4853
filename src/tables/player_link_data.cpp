// The player link data of the ranking pages: one JSON object from the name of
// every player with a page to the link of that page, for the site's script to
// turn the names in the ranking tables into links. The object sits in a
// script element of a Latin-1 page, so its strings are ASCII alone: every
// byte that could end the element or the string, and every byte outside
// ASCII, is a \u00xx escape of the character of the same number.
#include "tables/player_link_data.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/json_text.h"

namespace zedo {

void PlayerLinkData(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players) {
    const size_t listed = static_cast<size_t>(std::clamp(g.statPlayers, 0, static_cast<int>(players.size())));
    std::fprintf(out, "<script type=\"application/json\" id=\"zedo-players\">{");
    size_t written = 0;
    for (size_t i = 0; i < listed; ++i) {
        const plyrInfo& p = *players[i];
        if (isHiddenPlayer(g, p.index)) continue;  // no page
        const std::string link = playerPageName(g, paths.plLinkBase, p.index);
        std::fprintf(out, "%s\n%s:%s", written++ == 0 ? "" : ",",
                     jsonString(p.name, JsonStringForm::kAsciiEscapes).c_str(),
                     jsonString(link, JsonStringForm::kAsciiEscapes).c_str());
    }
    std::fprintf(out, "\n}</script>\n");
}

}  // namespace zedo
