// The chat post of the last day of play.
#include "site/discord_post.h"

#include "base/dates.h"
#include "base/json_text.h"
#include "config/config.h"
#include "model/vocabulary.h"
#include "site/share_links.h"
#include "tables/feat_names.h"

namespace zedo {

namespace {

constexpr int kEmbedColour = 0xff8000;  // the design's accent

// The four ranges are the printable ASCII characters that are neither letters, digits nor the
// space.
bool punctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2f) || (c >= 0x3a && c <= 0x40) || (c >= 0x5b && c <= 0x60) || (c >= 0x7b && c <= 0x7e);
}

// An index outside the name table, such as -1, gives an empty name.
std::string nameOf(const glblInfo& g, int player) {
    return player >= 0 && static_cast<size_t>(player) < g.plNames.size() ? g.plNames[static_cast<size_t>(player)] : "";
}

// `text` cut to at most `most` characters (Latin-1 bytes: one character
// each), at a line end where one is near, else before a whole escape, with
// "...".
std::string limited(std::string text, size_t most) {
    // `most` must be at least 3, or the subtraction below wraps around. The result, dots included,
    // stays within `most`.
    if (text.size() <= most) return text;
    size_t cut = most - 3;
    const size_t line = text.rfind('\n', cut);
    // A line end counts as near when less than 200 characters are lost. With `most` 2000, cut is
    // 1997: a line end at 1850 is taken, one at 1700 is not and the line is cut in the middle.
    if (line != std::string::npos && line + 200 > cut) cut = line;
    // a backslash that would end the text escapes nothing: drop it
    size_t slashes = 0;
    while (slashes < cut && text[cut - 1 - slashes] == '\\') ++slashes;
    // Pairs of backslashes are escaped backslashes and stay. An odd count means the last one has
    // lost its partner and would escape the first of the dots instead.
    if (slashes % 2 == 1) --cut;
    text.resize(cut);
    return text + "...";
}

// The key is written as it is, so it must need no JSON escaping; the value is escaped and
// converted to UTF-8.
void addString(std::string& out, std::string_view key, const std::string& latin1) {
    out += '"';
    out += key;
    out += "\":";
    appendJsonString(out, latin1, JsonStringForm::kUtf8);
}

}  // namespace

std::string chatText(std::string_view latin1, size_t most) {
    std::string out;
    size_t shown = 0;
    for (const char c : latin1) {
        // Tested before the next character is taken, so a name of exactly `most` characters gets
        // no dots. `shown` counts characters of the input, not the backslashes: 64 punctuation
        // marks give 128 bytes.
        if (shown == most) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        // Covers the line end and the tab too, so a name cannot start a new line in the post.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0)) {
            out += '?';
        } else {
            if (punctuation(u)) out += '\\';
            out += c;
        }
        ++shown;
    }
    return out;
}

// The fields are built before the description is cut, because the description gets what the title,
// the footer and the fields leave of the embed's total.
std::string discordPost(const pathSet& paths, const Settings& settings, const glblInfo& g, const DayResult& day) {
    const std::string site = chatText(std::string(siteTitle(settings)), 100);
    const std::string url = absoluteUrl(settings, dayPageLink(paths, g, day.day));
    const std::string date = dayText(day.day);
    // Stays empty when the day has no top player or the name is empty; the content then leaves out
    // the winner.
    const std::string winner = day.top.empty() ? "" : chatText(nameOf(g, day.top.front().player));

    // The asterisks are real markup for bold. Those inside the site's title were escaped by
    // chatText and cannot end it early.
    std::string content = "**" + site + "**, " + date + ": " + std::to_string(day.frags) + " frags";
    if (!winner.empty()) content += ", won by " + winner;
    content = limited(content, kPostContentMax);

    // Text written here does not pass through chatText, so its hyphen carries its own backslash,
    // as do the brackets and the dot after the rank further down.
    const std::string title = limited(site + " \\- " + date, kEmbedTitleMax);
    std::string description = std::to_string(day.players) + " players, " + std::to_string(day.frags) + " frags, " +
                              std::to_string(day.suicides) + " suicides, " + std::to_string(day.matches.size()) +
                              (day.matches.size() == 1 ? " match" : " matches") + ".";
    for (const int k : day.records) {
        const FeatRecord& r = recordOf(g.feats, static_cast<RecordKind>(k));
        description += "\nRecord: " + chatText(recordTitle(static_cast<RecordKind>(k)), 100) + " " +
                       std::to_string(r.figure) + " by " + chatText(nameOf(g, r.player));
    }
    if (!day.matches.empty()) description += "\nMaps:";
    for (const DayMatch& m : day.matches) {
        const std::string map =
            m.map >= 0 && static_cast<size_t>(m.map) < g.mapNames.size() ? g.mapNames[static_cast<size_t>(m.map)] : "";
        description += '\n';
        description += chatText(map);
        description += " \\(";
        description += std::to_string(m.lines);
        description += " incidents\\)";
    }
    const std::string footer = "zedostats";
    std::vector<std::pair<std::string, std::string>> fields;
    for (size_t i = 0; i < day.top.size() && i < kEmbedFieldsMax; ++i) {
        const DayPlayer& p = day.top[i];
        fields.emplace_back(
            limited(std::to_string(i + 1) + "\\. " + chatText(nameOf(g, p.player)), kFieldNameMax),
            limited(std::to_string(p.frags) + " frags, net " + std::to_string(p.net()), kFieldValueMax));
    }
    // `content` is not part of the embed and is not counted. With three fields at their limits
    // `used` is at most 256 + 9 + 3 * 1280 = 4105, which leaves the description 1895.
    size_t used = title.size() + footer.size();
    for (const auto& [name, value] : fields) used += name.size() + value.size();
    description = limited(description, std::min(kEmbedDescriptionMax, kEmbedTotalMax - used));

    std::string out = "{";
    addString(out, "content", content);
    out += ",\"allowed_mentions\":{\"parse\":[]},\"embeds\":[{";
    addString(out, "title", title);
    out += ',';
    addString(out, "url", url);
    out += ',';
    addString(out, "description", description);
    out += ",\"color\":" + std::to_string(kEmbedColour) + ",\"fields\":[";
    for (size_t i = 0; i < fields.size(); ++i) {
        out += i == 0 ? "{" : ",{";
        addString(out, "name", fields[i].first);
        out += ',';
        addString(out, "value", fields[i].second);
        out += ",\"inline\":true}";
    }
    // The embed's time is that of the day's last line; lastLine must be a valid index into
    // g.fragLines.
    const fragLine& last = g.fragLines[static_cast<size_t>(day.lastLine)];
    out += "],";
    addString(out, "timestamp", rfc3339Stamp(last.date, last.time));
    out += ",\"footer\":{";
    addString(out, "text", footer);
    // Closes the footer, the embed, the list of embeds and the post, in that order.
    out += "}}]}\n";
    return out;
}

}  // namespace zedo
