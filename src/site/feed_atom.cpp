// The feed of the evenings of play.
#include "site/feed_atom.h"

#include <string_view>

#include "base/dates.h"
#include "base/strings.h"
#include "config/config.h"
#include "model/vocabulary.h"
#include "site/share_links.h"
#include "tables/feat_names.h"

namespace zedo {

namespace {

// An index outside the name table, such as -1, gives an empty name.
std::string playerName(const glblInfo& g, int player) {
    return player >= 0 && static_cast<size_t>(player) < g.plNames.size() ? g.plNames[static_cast<size_t>(player)] : "";
}

// A player's name as HTML of the content, a link to their page where they
// have one (absolute: a feed reader has no base).
std::string playerHtml(const pathSet& paths, const Settings& settings, const glblInfo& g, int player) {
    // Escaped here for HTML; feedAtom then escapes the whole content again for XML. A "<" in a
    // name is thus "&lt;" in the HTML and "&amp;lt;" in the feed.
    const std::string name = htmlEscape(visibleText(playerName(g, player)));
    const std::string link = featPlayerLink(paths, g, player);
    if (link.empty()) return name;
    return "<a href=\"" + htmlEscape(absoluteUrl(settings, link)) + "\">" + name + "</a>";
}

std::string clockOf(const fragLine& f) {
    // The time is a number of the form HHMMSS: 213045 gives h 21 and m 2130 % 100 = 30, so
    // "21:30". The seconds are dropped.
    const int h = f.time / 10000, m = f.time / 100 % 100;
    return std::string{static_cast<char>('0' + h / 10 % 10), static_cast<char>('0' + h % 10), ':',
                       static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
}

// Returns plain text, not HTML: feedAtom escapes it once, so escaping it here would show entities
// in the title.
std::string dayTitle(const glblInfo& g, const DayResult& d) {
    std::string title = dayText(d.day) + ": " + std::to_string(d.frags) + (d.frags == 1 ? " frag" : " frags");
    if (!d.top.empty()) title += ", won by " + visibleText(playerName(g, d.top.front().player));
    return title;
}

// The entry's content as HTML (Latin-1; escaped once more for the feed).
std::string dayContent(const pathSet& paths, const Settings& settings, const glblInfo& g, const DayResult& d) {
    std::string html = "<p>" + std::to_string(d.players) + " players, " + std::to_string(d.frags) + " frags, " +
                       std::to_string(d.suicides) + " suicides, " + std::to_string(d.matches.size()) +
                       (d.matches.size() == 1 ? " match" : " matches") + ".</p>\n<ol>\n";
    // The list numbers itself, so the ranks shown are simply the order of d.top.
    for (const DayPlayer& p : d.top) {
        html += "<li>" + playerHtml(paths, settings, g, p.player) + ": " + std::to_string(p.frags) + " frags, net " +
                std::to_string(p.net()) + "</li>\n";
    }
    html += "</ol>\n";
    // Without records the heading goes as well, so no empty list is left under it.
    if (!d.records.empty()) {
        html += "<p>Records set:</p>\n<ul>\n";
        for (const int k : d.records) {
            const FeatRecord& r = recordOf(g.feats, static_cast<RecordKind>(k));
            html += "<li>" + std::string(recordTitle(static_cast<RecordKind>(k))) + ": " + std::to_string(r.figure) +
                    " by " + playerHtml(paths, settings, g, r.player) + "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "<p>Matches:</p>\n<ul>\n";
    for (const DayMatch& m : d.matches) {
        // firstLine is used as an index without a test and must be valid, while an unknown map
        // just gives an empty name.
        const fragLine& first = g.fragLines[static_cast<size_t>(m.firstLine)];
        const std::string map =
            m.map >= 0 && static_cast<size_t>(m.map) < g.mapNames.size() ? g.mapNames[static_cast<size_t>(m.map)] : "";
        // Already escaped from here on: the link below is wrapped around it as it stands, and a
        // match without a page keeps the plain text.
        std::string shown = clockOf(first) + " " + htmlEscape(visibleText(map));
        const std::string page = matchPageLinkAt(g, m.firstLine);
        if (!page.empty()) shown = "<a href=\"" + htmlEscape(absoluteUrl(settings, page)) + "\">" + shown + "</a>";
        html += "<li>" + shown + ", " + std::to_string(m.lines) + " incidents</li>\n";
    }
    html += "</ul>\n";
    return html;
}

}  // namespace

// This goes into the head of an HTML page, so it takes htmlEscape, where the feed itself takes
// xmlText.
std::string feedHeadLink(const Settings& settings) {
    return "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"" +
           htmlEscape(std::string(siteTitle(settings))) + " - evenings of play\" href=\"" +
           htmlEscape(absoluteUrl(settings, kFeedFile)) + "\">\n";
}

std::string feedAtom(const pathSet& paths, const Settings& settings, const glblInfo& g,
                     const std::vector<DayResult>& days) {
    // Both texts are escaped once here and then inserted as they are; the title serves as the
    // feed's title and as the author's name.
    const std::string mainPage = xmlText(absoluteUrl(settings, paths.pageLink[kPageMain]));
    const std::string title = xmlText(std::string(siteTitle(settings)));
    // Atom requires an updated element, so a feed without days gets this fixed stamp, and its text
    // stays the same from run to run.
    std::string updated = "1970-01-01T00:00:00Z";
    if (!days.empty()) {
        // Relies on `days` being latest first: the feed's stamp is that of its newest entry.
        const fragLine& last = g.fragLines[static_cast<size_t>(days.front().lastLine)];
        updated = rfc3339Stamp(last.date, last.time);
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
    // The feed's id is its own address, the same as the self link, so it changes when the site's
    // address does.
    out += "<id>" + xmlText(absoluteUrl(settings, kFeedFile)) + "</id>\n";
    out += "<title>" + title + "</title>\n";
    out += "<subtitle>Every evening of play</subtitle>\n";
    out += "<updated>" + updated + "</updated>\n";
    out += "<link rel=\"self\" type=\"application/atom+xml\" href=\"" + xmlText(absoluteUrl(settings, kFeedFile)) +
           "\"/>\n";
    out += "<link rel=\"alternate\" type=\"text/html\" href=\"" + mainPage + "\"/>\n";
    // Atom wants an author for each entry; one at the level of the feed covers the entries, which
    // carry none.
    out += "<author><name>" + title + "</name></author>\n";
    out += "<generator>zedostats</generator>\n";
    for (const DayResult& d : days) {
        const fragLine& last = g.fragLines[static_cast<size_t>(d.lastLine)];
        // Feed readers recognise an entry by its id. It is made from the settings and the day
        // alone, so a changed title or content updates the entry instead of adding another.
        out += "<entry>\n<id>" + xmlText(dayTagId(settings, d.day)) + "</id>\n";
        out += "<title>" + xmlText(dayTitle(g, d)) + "</title>\n";
        out += "<updated>" + rfc3339Stamp(last.date, last.time) + "</updated>\n";
        out += "<link rel=\"alternate\" type=\"text/html\" href=\"" +
               xmlText(absoluteUrl(settings, dayPageLink(paths, g, d.day))) + "\"/>\n";
        // With type "html" a reader undoes the XML escaping and parses the result as HTML, so the
        // markup of dayContent must be escaped here too.
        out += "<content type=\"html\">" + xmlText(dayContent(paths, settings, g, d)) + "</content>\n</entry>\n";
    }
    out += "</feed>\n";
    return out;
}

}  // namespace zedo
