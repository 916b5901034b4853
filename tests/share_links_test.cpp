#include "site/share_links.h"

#include <gtest/gtest.h>

#include <string>

#include "base/dates.h"
#include "fixtures.h"

namespace {

zedo::Settings withUrl(const char* url) {
    zedo::Settings s;
    s.siteUrl = url;
    return s;
}

// Links become absolute with every byte that could end an attribute or
// change the address encoded; a day's id is made of the host (no port),
// the path and the day alone, so it is the same on every run.
TEST(ShareLinks, AbsoluteAddressesAndDayIds) {
    const zedo::Settings site = withUrl("https://Stats.Example.org:8443/dm");
    EXPECT_EQ(zedo::absoluteUrl(site, "players/A b\"<&.html"),
              "https://Stats.Example.org:8443/dm/players/A%20b%22%3C%26.html");
    EXPECT_EQ(zedo::absoluteUrl(zedo::Settings{}, "feed.atom"), "");
    EXPECT_EQ(zedo::siteHost(site), "stats.example.org");
    EXPECT_EQ(zedo::sitePath(site), "/dm");
    const int64_t day = zedo::dayOfStamp(19981005, 190106, 6);
    EXPECT_EQ(zedo::dayTagId(site, day), "tag:stats.example.org,1998-10-05:/dm/day-19981005");
    EXPECT_EQ(zedo::dayTagId(withUrl("http://[2001:db8::1]"), day), "tag:[2001:db8::1],1998-10-05:/day-19981005");
}

// A stamp carries the offset of the machine's time zone on its own date
// (summer time included), and Z where that is UTC.
TEST(ShareLinks, StampsWithTheirTimeZone) {
    {
        const zedo::test::ScopedTZ tz("UTC0");
        EXPECT_EQ(zedo::rfc3339Stamp(19981005, 190106), "1998-10-05T19:01:06Z");
    }
    const zedo::test::ScopedTZ tz("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(zedo::rfc3339Stamp(19981005, 190106), "1998-10-05T19:01:06+02:00");
    EXPECT_EQ(zedo::rfc3339Stamp(19981205, 90106), "1998-12-05T09:01:06+01:00");
    const zedo::test::ScopedTZ west("NST3:30NDT,M3.2.0,M11.1.0");
    EXPECT_EQ(zedo::rfc3339Stamp(19990105, 10000), "1999-01-05T01:00:00-03:30");
}

// Whatever a name holds, it stays character data of XML: markup escaped,
// ]]> harmless, control bytes (which XML cannot hold) as U+FFFD, Latin-1 as
// UTF-8; a chat name shows control bytes as '?'.
TEST(ShareLinks, HostileTextStaysText) {
    EXPECT_EQ(zedo::xmlText("a]]></title><x y=\"1\">&amp;"), "a]]&gt;&lt;/title&gt;&lt;x y=&quot;1&quot;&gt;&amp;amp;");
    EXPECT_EQ(zedo::xmlText(std::string("b\0e\x01\x1b\x7f\x85\xe9\t", 9)),
              "b\xef\xbf\xbd"
              "e\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xc3\xa9\t");
    EXPECT_EQ(zedo::visibleText(std::string("a\x1b[2J\x85z", 7)), "a?[2J?z");
}

}  // namespace
