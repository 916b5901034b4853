// The shared files' addresses, stamps and texts.
#include "site/share_links.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/dates.h"
#include "base/json_text.h"
#include "base/percent_encoding.h"
#include "model/vocabulary.h"
#include "stats/matches.h"
#include "tables/history_tables.h"

namespace zedo {

namespace {

// Builds the addresses, ids, stamps and escaped texts that are read outside the site's own pages.
// The functions keep no state of their own; several start from settings.siteUrl, which siteHost
// and sitePath split after its scheme and absoluteUrl puts before a link. dayTagId joins host and
// path again into an id, while xmlText and visibleText share controlByte as their test for control
// bytes.
bool controlByte(unsigned char u) { return u < 0x20 || (u >= 0x7f && u < 0xa0); }

// The address after "scheme://".
std::string_view afterScheme(const std::string& url) {
    // Without "://" the result is empty, so siteHost and sitePath both come out empty too.
    const size_t at = url.find("://");
    return at == std::string::npos ? std::string_view{} : std::string_view(url).substr(at + 3);
}

std::string twoDigits(int v) {
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

}  // namespace

std::string absoluteUrl(const Settings& settings, std::string_view link) {
    if (settings.siteUrl.empty()) return {};
    // a fragment of the program's own ("#day-19981005") goes on after its '#'
    const size_t hash = link.find('#');
    std::string url = settings.siteUrl + "/" + percentEncode(link.substr(0, hash), urlPathByte);
    if (hash != std::string_view::npos) {
        url += '#';
        url += percentEncode(link.substr(hash + 1), urlPathByte);
    }
    return url;
}

std::string siteHost(const Settings& settings) {
    const std::string_view rest = afterScheme(settings.siteUrl);
    std::string_view host = rest.substr(0, rest.find('/'));
    if (!host.empty() && host.front() == '[') {
        // An IPv6 host in brackets has colons of its own, so it ends at ']' and not at the first
        // ':'; with no ']' npos + 1 wraps to 0 and the host is empty.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::string lower(host);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string sitePath(const Settings& settings) {
    const std::string_view rest = afterScheme(settings.siteUrl);
    const size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string{} : std::string(rest.substr(slash));
}

std::string rfc3339Stamp(int32_t date, int32_t time) {
    std::tm t{};
    // 19981005 splits into 1998, 10 and 5, which tm holds as 98 years since 1900 and month 9
    // counted from 0.
    t.tm_year = date / 10000 - 1900;
    t.tm_mon = date / 100 % 100 - 1;
    t.tm_mday = date % 100;
    t.tm_hour = time / 10000;
    t.tm_min = time / 100 % 100;
    t.tm_sec = time % 100;
    // -1 lets mktime decide whether summer time held at that date, which the offset in tm_gmtoff
    // then includes.
    t.tm_isdst = -1;
    long offset = 0;
    if (std::mktime(&t) != static_cast<std::time_t>(-1)) offset = t.tm_gmtoff;
    std::string text = isoStampText(date, time);
    if (offset == 0) return text + "Z";
    // The sign is written apart, so the digits come from the absolute value: -12600 seconds give
    // 210 minutes and "-03:30".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    text += offset < 0 ? '-' : '+';
    text += twoDigits(static_cast<int>(minutes / 60)) + ":" + twoDigits(static_cast<int>(minutes % 60));
    return text;
}

std::string dayTagId(const Settings& settings, int64_t day) {
    const std::string iso = dayText(day);  // YYYY-MM-DD
    std::string compact;
    for (const char c : iso)
        if (c != '-') compact += c;
    return "tag:" + siteHost(settings) + "," + iso + ":" + percentEncode(sitePath(settings), urlPathByte) + "/day-" +
           compact;
}

std::string dayPageLink(const pathSet& paths, const glblInfo& g, int64_t day) {
    if (!g.history) return paths.pageLink[kPageMain];
    return std::string(kHistoryPage) + "#" + historyDayAnchor(day);
}

std::string matchPageLinkAt(const glblInfo& g, int firstLine) {
    if (!g.matches) return "";
    const std::vector<Match>& list = g.matches->list;  // in log order
    // The binary search relies on firstLine rising through the list; it stops at the first match
    // that does not start before the line, so the equality test turns away a line where no match
    // starts.
    const auto at = std::lower_bound(list.begin(), list.end(), firstLine,
                                     [](const Match& m, int line) { return m.firstLine < line; });
    return at != list.end() && at->firstLine == firstLine ? matchPageName(*at) : "";
}

std::string xmlText(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Tab and line end are control bytes too, so they must be let through before the
                // controlByte test; a carriage return is not spared and becomes U+FFFD.
                if (c == '\t' || c == '\n') {
                    out += c;
                } else if (controlByte(u)) {
                    out += "\xef\xbf\xbd";  // U+FFFD
                } else {
                    out += latin1ToUtf8(std::string_view(&c, 1));
                }
        }
    }
    return out;
}

std::string visibleText(std::string_view latin1) {
    std::string out(latin1);
    for (char& c : out)
        if (controlByte(static_cast<unsigned char>(c))) c = '?';
    return out;
}

}  // namespace zedo
