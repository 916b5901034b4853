/*
 * Checks that player and map names taken from logs cannot break or steer a Discord post. Names are
 * first escaped on their own; then a whole post is built from oversized, hostile data and handed
 * to a Python script. The script parses the JSON, measures its parts and sends it to a server on
 * the local machine, which must receive the same bytes.
 */
#include "site/discord_post.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace {

using zedo::test::TempDir;
using zedo::test::writeFile;

// A name stays plain chat text: punctuation escaped (no markup, no link, no
// mention), control bytes as '?', cut after 64 characters never inside an
// escape.
TEST(DiscordPost, NamesAsChatText) {
    // Control bytes become a question mark, including 0x85 from the upper range, while the Latin-1
    // letter 0xe9 passes through unchanged at this stage.
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {"Alice", "Alice"},
        {"**bold** _it_ `code` @everyone", "\\*\\*bold\\*\\* \\_it\\_ \\`code\\` \\@everyone"},
        {"[x](http://evil)", "\\[x\\]\\(http\\:\\/\\/evil\\)"},
        {std::string("a\x1b[2J\x85\xe9", 7), "a?\\[2J?\xe9"},
        {std::string(70, '*'),
         [] {
             // The cut counts characters of the name, not of the output: 64 of the 70 stars
             // remain, each with its backslash, making 128 characters before the dots.
             std::string s;
             for (int i = 0; i < 64; ++i) s += "\\*";
             return s + "...";
         }()},
    };
    for (const auto& c : cases) EXPECT_EQ(zedo::chatText(c.name), c.text) << c.name;
}

// The post of a day whose names are hostile and very long is one valid JSON
// object in UTF-8 within every Discord limit, carries the day's figures and
// mentions no one; posted to a local HTTP server it arrives whole.
TEST(DiscordPost, HostileLongNamesStayWithinTheLimitsAndArriveWhole) {
    zedo::glblInfo g;
    // The lone byte 0xe9 is not valid UTF-8, so the script's strict decoding fails unless the post
    // converts it. The underscores double in length when escaped, which strains the length limits.
    const std::string hostile = std::string("</script>\xe9]]>\"\\\n\x01@everyone ") + std::string(400, '_');
    g.plNames = {hostile + "A", hostile + "B", hostile + "C"};
    g.mapNames = {std::string(300, '<')};
    // All lines carry one stamp, so the expected timestamp is the same whichever line it is taken
    // from.
    g.fragLines.assign(2000, zedo::test::stampedFrag(19981005, 203000, 0, 1));
    g.fragLineCount = 2000;
    g.feats.bestSpree = {0, 12, 0, 19981005, 203000};
    g.feats.bestMulti = {1, 4, 0, 19981005, 203000};
    zedo::pathSet paths;
    paths.pageLink[0] = "ZedoStats.html";
    zedo::Settings settings;
    // There is no slash at the end; the script expects the page link to be joined on with exactly
    // one.
    settings.siteUrl = "https://stats.example.org/dm";
    settings.siteTitle = std::string(300, '#');
    zedo::DayResult day;
    day.day = zedo::test::stampedFrag(19981005, 203000).date;  // any day: only its text is shown
    day.lastLine = 1999;
    day.frags = 1999;
    day.players = 3;
    // Net is frags less deaths and suicides, so the first player's 900 and 10 give the 890 the
    // script looks for.
    day.top = {{0, 900, 10, 0}, {1, 800, 20, 1}, {2, 299, 5, 5}};
    day.records = {0, 1};
    // A thousand matches cannot all be listed in a description of at most 4096 characters, so the
    // list has to be shortened.
    for (int i = 0; i < 1000; ++i) day.matches.push_back({0, i, 2});
    const std::string post = zedo::discordPost(paths, settings, g, day);

    TempDir dir;
    writeFile("post.json", post);
    // The raw string ends at the first closing parenthesis followed by a double quote, so the
    // script must not contain that pair. Port 0 lets the system pick a free port. The handler
    // stores the body before it answers, so the body is there to compare once urlopen returns.
    writeFile("check.py", R"(import json, sys, threading, http.server, urllib.request
raw = open('post.json', 'rb').read()
body = json.loads(raw.decode('utf-8', 'strict'))
assert set(body) == {'content', 'allowed_mentions', 'embeds'}, body.keys()
assert body['allowed_mentions'] == {'parse': []}
assert len(body['content']) <= 2000 and 'won by' in body['content']
assert len(body['embeds']) == 1
e = body['embeds'][0]
assert e['url'] == 'https://stats.example.org/dm/ZedoStats.html'
assert e['timestamp'].startswith('1998-10-05T20:30:00')
assert len(e['title']) <= 256 and len(e['description']) <= 4096, (len(e['title']), len(e['description']))
assert len(e['fields']) == 3
for f in e['fields']:
    assert 0 < len(f['name']) <= 256 and 0 < len(f['value']) <= 1024
    assert '\\<' in f['name'] and '\x01' not in f['name'] and '\n' not in f['name']
assert e['fields'][0]['value'] == '900 frags, net 890'
total = len(e['title']) + len(e['description']) + len(e['footer']['text'])
total += sum(len(f['name']) + len(f['value']) for f in e['fields'])
assert total <= 6000, total
assert 'Record: Best spree 12 by' in e['description']
assert b'</' not in raw and b'\xe2\x80\xa8' not in raw
got = {}
class Hook(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        got['type'] = self.headers['Content-Type']
        got['body'] = self.rfile.read(int(self.headers['Content-Length']))
        self.send_response(204)
        self.end_headers()
    def log_message(self, *a):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Hook)
threading.Thread(target=server.handle_request, daemon=True).start()
req = urllib.request.Request('http://127.0.0.1:%d/hook' % server.server_port, data=raw,
                             headers={'Content-Type': 'application/json'})
assert urllib.request.urlopen(req, timeout=10).status == 204
server.server_close()
assert got['body'] == raw and got['type'] == 'application/json'
print('ok')
)");
    const zedo::test::ChildRun r = zedo::test::runChild({ZEDO_PYTHON, "check.py"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The script prints this only after its last assertion, so it proves that the checks ran to
    // the end.
    EXPECT_EQ(r.out, "ok\n") << r.err;
}

}  // namespace
