// What the shared files (the feed, the chat post, the cards' tags) have in
// common: the site's absolute addresses, the stamps with their time zone,
// and Latin-1 text made safe for XML.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records.h"

namespace zedo {

// The file names of the feed and the chat post beside the main page.
inline constexpr std::string_view kFeedFile = "feed.atom";
inline constexpr std::string_view kChatPostFile = "discord.json";

// The absolute address of the site-relative link `link` (a page's link, as
// the pages write it): the site's address, '/', and the link with every byte
// but letters, digits, - . _ ~ / percent-encoded, and a fragment after its
// first '#' encoded the same way after the '#'. Empty without an address.
std::string absoluteUrl(const Settings& settings, std::string_view link);

// The host of the site's address, without a port, in lower case.
std::string siteHost(const Settings& settings);
// The path of the site's address ("" or "/dm").
std::string sitePath(const Settings& settings);

// The stamp of a frag line as an RFC 3339 date and time, with the offset of
// the machine's time zone at that time ("1998-10-05T19:01:06+02:00").
std::string rfc3339Stamp(int32_t date, int32_t time);

// The day's id in the feed, the same on every run: "tag:HOST,YYYY-MM-DD:PATH/day-YYYYMMDD".
std::string dayTagId(const Settings& settings, int64_t day);

// The link of day `day` of play relative to the main page: its entry on the
// history page where the site has that page, else the main page.
std::string dayPageLink(const pathSet& paths, const glblInfo& g, int64_t day);

// The link of the page of the match that starts at frag line `firstLine`,
// relative to the main page; empty where the site has no match pages (or no
// such match).
std::string matchPageLinkAt(const glblInfo& g, int firstLine);

// Latin-1 text as UTF-8 character data of XML (text or an attribute value
// in double quotes): & < > " escaped, a control byte (C0 but tab and line
// end, DEL, C1) as U+FFFD, which XML may hold.
std::string xmlText(std::string_view latin1);

// Latin-1 text with every control byte (C0, DEL, C1) as '?': a name as a
// chat shows it.
std::string visibleText(std::string_view latin1);

}  // namespace zedo
