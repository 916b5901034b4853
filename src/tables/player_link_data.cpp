// The player link data of the ranking pages: one JSON object from the name of
// every player with a page to the link of that page, for the site's script to
// turn the names in the ranking tables into links. The object sits in a
// script element, so every byte that could end the element or the string, and
// every byte outside ASCII (the pages are Latin-1, JSON text is Unicode), is
// written as a \u00XX escape: each byte stands for the character of the same
// number, as Latin-1 has it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "tables/table_writers.h"

namespace zedo {

namespace {

bool needsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

// `text` as a JSON string, quotes included.
std::string jsonString(std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 0x0f];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

}  // namespace

void PlayerLinkData(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players) {
    const size_t listed = static_cast<size_t>(std::clamp(g.statPlayers, 0, static_cast<int>(players.size())));
    std::fprintf(out, "<script type=\"application/json\" id=\"zedo-players\">{");
    for (size_t i = 0; i < listed; ++i) {
        const plyrInfo& p = *players[i];
        const std::string link = playerPageName(paths.plLinkBase, p.index);
        std::fprintf(out, "%s\n%s:%s", i == 0 ? "" : ",", jsonString(p.name).c_str(), jsonString(link).c_str());
    }
    std::fprintf(out, "\n}</script>\n");
}

}  // namespace zedo
