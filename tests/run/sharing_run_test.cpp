// A whole run of a site with its public address: the feed, the chat post and
// the player cards beside the pages, as a chat, a feed reader and a forum
// take them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::ChildRun;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

ChildRun run(const std::vector<std::string>& args) { return zedo::test::runZedostats(args, fs::current_path()); }

// A site of the default design with 60 days of play, its last day with
// players whose names are hostile to XML, HTML and the chat.
void hostileSite(const std::string& cfg) {
    const ChildRun init = run({"--init", "."});
    ASSERT_EQ(init.status, 0) << init.err;
    genlog::Options o;
    o.players = 40;
    o.frags = 6000;
    o.days = 60;
    std::string log = zedo::test::generatedLog(o);
    const std::string last = log.substr(log.rfind("ScriptLog: F/") + 13, 14);
    for (const char* name : {"\"&amp;'", "*@everyone*", "ctl\x01\x1b[2J"}) {
        for (int i = 0; i < 3; ++i) log += zedo::test::frag(last, "DM-Deck16", "Quake", name);
    }
    for (int i = 0; i < 300; ++i) log += zedo::test::frag(last, "DM-Deck16", "Quake", "]]><x>");  // the winner
    writeFile("game.log", log);
    writeFile("zo.cfg", readFile("zo.cfg") + cfg);
}

// `xpath` evaluated on the feed by xmllint (its namespace as a).
std::string feedXpath(const std::string& xpath) {
    const ChildRun r = zedo::test::runChild(
        {"/bin/sh", "-c", "xmllint --noout feed.atom && xmllint --xpath \"" + xpath + "\" feed.atom"},
        fs::current_path());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.ends_with("\n") ? r.out.substr(0, r.out.size() - 1) : r.out;
}

std::vector<std::string> entryIds(const std::string& feed) {
    std::vector<std::string> ids;
    const std::regex id("<entry>\n<id>([^<]*)</id>");
    for (auto it = std::sregex_iterator(feed.begin(), feed.end(), id); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    return ids;
}

// The width and height in a PNG's IHDR; 0 x 0 when it is none.
std::pair<int, int> pngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) return {};
    auto u32 = [&](size_t i) {
        return static_cast<unsigned char>(png[i]) << 24 | static_cast<unsigned char>(png[i + 1]) << 16 |
               static_cast<unsigned char>(png[i + 2]) << 8 | static_cast<unsigned char>(png[i + 3]);
    };
    return {u32(16), u32(20)};
}

long long changeTime(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_ino) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The feed holds one entry for each of the last 50 days of play, with every
// element Atom asks for and ids that stay from run to run; every player page
// points to its card by an absolute address, and the card and the signature
// are there at their sizes; the chat post is JSON; no file names the
// machine's folders; a second run draws no card again.
TEST(SharingRun, FeedPostAndCardsOfASiteWithItsAddress) {
    TempDir dir;
    hostileSite("set siteurl https://stats.example.org/dm/\nset title </script>]]>\n");
    ChildRun r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    EXPECT_EQ(feedXpath("count(/*[local-name()='feed'][*[local-name()='id'] and *[local-name()='title'] and "
                        "*[local-name()='updated'] and *[local-name()='author']])"),
              "1");
    EXPECT_EQ(feedXpath("count(//*[local-name()='entry'][*[local-name()='id'] and *[local-name()='title'] and "
                        "*[local-name()='updated'] and *[local-name()='content'][@type='html'] and "
                        "*[local-name()='link'][@rel='alternate']])"),
              "50");
    EXPECT_EQ(feedXpath("string(/*[local-name()='feed']/*[local-name()='title'])"), "</script>]]>");
    const std::string feed = readFile("feed.atom");
    const std::vector<std::string> ids = entryIds(feed);
    ASSERT_EQ(ids.size(), 50u);
    EXPECT_TRUE(
        std::regex_match(ids.front(), std::regex("tag:stats\\.example\\.org,\\d{4}-\\d\\d-\\d\\d:/dm/day-\\d{8}")))
        << ids.front();
    EXPECT_TRUE(feedXpath("string(//*[local-name()='entry'][1]/*[local-name()='title'])").ends_with(" won by ]]><x>"));
    // the content is HTML whose text is the name
    EXPECT_NE(feedXpath("string(//*[local-name()='entry'][1]/*[local-name()='content'])").find(">]]&gt;&lt;x&gt;</a>"),
              std::string::npos);
    EXPECT_EQ(feed.find('\x01'), std::string::npos);
    // a day links its entry on the history page, and its matches their pages
    EXPECT_TRUE(
        std::regex_search(feed, std::regex("<link rel=\"alternate\" type=\"text/html\" "
                                           "href=\"https://stats\\.example\\.org/dm/history\\.html#day-\\d{8}\"/>")));
    EXPECT_TRUE(std::regex_search(
        feedXpath("string(//*[local-name()='entry'][1]/*[local-name()='content'])"),
        std::regex("<a href=\"https://stats\\.example\\.org/dm/matches/\\d{8}-\\d{6}-DM-Deck16\\.html\">")));

    const std::string post = readFile("discord.json");
    const ChildRun json = zedo::test::runChild(
        {ZEDO_PYTHON, "-c", "import json; b=json.load(open('discord.json',encoding='utf-8')); print(len(b['embeds']))"},
        fs::current_path());
    EXPECT_EQ(json.out, "1\n") << json.err;

    const std::string site = fs::current_path().string();
    std::vector<std::string> cards;
    for (const auto& entry : fs::directory_iterator("players")) {
        if (entry.path().extension() != ".html") continue;
        const std::string page = readFile(entry.path());
        std::smatch image;
        ASSERT_TRUE(std::regex_search(page, image, std::regex("<meta property=\"og:image\" content=\"([^\"]*)\">")))
            << entry.path();
        const std::string url = image[1];
        const std::string prefix = "https://stats.example.org/dm/";
        ASSERT_TRUE(url.starts_with(prefix)) << url;
        const std::string card = url.substr(prefix.size());
        EXPECT_EQ(pngSize(readFile(card)), std::make_pair(1200, 630)) << card;
        const std::string signature = card.substr(0, card.size() - 9) + "-sig.png";
        EXPECT_EQ(pngSize(readFile(signature)), std::make_pair(468, 60)) << signature;
        EXPECT_NE(page.find("<meta property=\"og:image:width\" content=\"1200\">\n"
                            "<meta property=\"og:image:height\" content=\"630\">\n"),
                  std::string::npos);
        EXPECT_NE(page.find("<meta name=\"twitter:card\" content=\"summary_large_image\">"), std::string::npos);
        EXPECT_NE(page.find("<meta property=\"og:description\" content=\"Place "), std::string::npos);
        EXPECT_EQ(page.find(site), std::string::npos);
        cards.push_back(card);
    }
    EXPECT_EQ(cards.size(), 44u);  // every player has a page
    for (const std::string& text : {feed, post, readFile("ZedoStats.html")})
        EXPECT_EQ(text.find(site), std::string::npos);
    EXPECT_NE(
        readFile("ZedoStats.html")
            .find("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"&lt;/script&gt;]]&gt; - evenings "
                  "of play\" href=\"https://stats.example.org/dm/feed.atom\">\n"),
        std::string::npos);

    // the next run: the same ids, no card drawn again; a new frag line
    // draws again the cards of its two players only
    std::vector<long long> times;
    for (const std::string& card : cards) times.push_back(changeTime(card));
    r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(entryIds(readFile("feed.atom")), ids);
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(changeTime(cards[i]), times[i]) << cards[i];
    writeFile("game.log",
              readFile("game.log") + zedo::test::frag("20301231235959", "DM-Deck16", "Quake", "*@everyone*"));
    r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t drawn = 0;
    for (size_t i = 0; i < cards.size(); ++i) drawn += changeTime(cards[i]) != times[i];
    EXPECT_GE(drawn, 2u);
    EXPECT_LT(drawn, cards.size());
}

// Without the site's address nothing is shared and nothing is said, unless
// zo.cfg asks for the cards; with cards off the feed and the post are still
// written, and the pages show no picture.
TEST(SharingRun, WithoutTheAddressOrTheCards) {
    TempDir dir;
    hostileSite("set MaxPlayers 5\n");
    ChildRun r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* file : {"feed.atom", "discord.json"}) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(readFile("ZedoStats.html").find("application/atom+xml"), std::string::npos);
    std::string pagePath;
    for (const auto& entry : fs::directory_iterator("players"))
        if (entry.path().extension() == ".html") pagePath = entry.path().string();
    const std::string page = readFile(pagePath);
    EXPECT_NE(page.find("<meta property=\"og:description\" content=\"Place "), std::string::npos);
    EXPECT_EQ(page.find("og:image"), std::string::npos);

    writeFile("zo.cfg", readFile("zo.cfg") + "set cards on\n");
    r = run({"game.log"});
    EXPECT_EQ(r.err,
              "zedostats: set cards on, but zo.cfg has no set siteurl: the player cards, the feed (feed.atom) and the "
              "chat post (discord.json) are not written (set siteurl https://HOST/PATH, the site's public address)\n");

    writeFile("zo.cfg", readFile("zo.cfg") + "set siteurl http://stats.example.org\nset cards off\n");
    r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists("feed.atom"));
    EXPECT_TRUE(fs::exists("discord.json"));
    EXPECT_NE(readFile(pagePath).find("<meta name=\"twitter:card\" content=\"summary\">"), std::string::npos);
    for (const auto& entry : fs::directory_iterator("players"))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

}  // namespace
