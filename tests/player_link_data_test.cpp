// The player link data that the site's script turns into links on the ranking
// pages, written where a template names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/vocabulary.h"
#include "site/template.h"
#include "tables/player_link_data.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

namespace {

// Holds what a template expansion reads. A test adds its players, calls listAll to build the
// array, and then expands a template; players added after listAll are not in the array.
class TemplateLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // A player's link is this base, the player's index and ".html": index 7 gives
        // players/FragsPlayer7.html.
        paths.plLinkBase = "players/FragsPlayer";
        for (int p = 0; p < kPages; ++p) paths.pageLink[p] = std::string("Frags") + pagelist[p] + ".html";
    }

    // The page that `tmpl` expands to; nothing may reach the console.
    std::string expand(const std::string& tmpl) {
        writeFile("t.html", tmpl);
        std::string page;
        // The two captures are nested: the inner one collects the page and the outer one whatever
        // reaches stdout meanwhile. A message printed during the expansion therefore fails the
        // test instead of getting lost.
        const std::string console = captureStdout([&] {
            page = captureFile(
                [&](std::FILE* f) { ReadHeaderInsertData("t.html", f, paths, Settings{}, g, players, PageCursor{}); });
        });
        EXPECT_EQ(console, "");
        return page;
    }

    // The index is the number used in the link and need not match the position in the array.
    void addPlayer(const std::string& name, int index) {
        records.push_back({});
        records.back().name = name;
        records.back().index = index;
    }
    // Rebuilds the pointers from scratch, since adding to `records` may move its elements and
    // leave old pointers dangling. statPlayers is taken as given and may be smaller or larger than
    // the array.
    void listAll(int statPlayers) {
        players.clear();
        for (plyrInfo& r : records) players.push_back(&r);
        g.statPlayers = statPlayers;
    }

    TempDir dir;
    glblInfo g;
    pathSet paths;
    std::vector<plyrInfo> records;
    PlayerList players;
};

// Zed comes before Amy, so a writer that sorted by name would fail. The links use 7 and 0, the
// indexes, not the positions 0 and 1.
TEST_F(TemplateLinks, LinkDataMapsThePlayersWithPagesInArrayOrder) {
    addPlayer("Zed", 7);
    addPlayer("Amy", 0);
    addPlayer("NoPage", 3);  // beyond statPlayers: no page, no entry
    listAll(2);
    EXPECT_EQ(expand("<!--Zedo PlayerLinkData-->\n"),
              "<script type=\"application/json\" id=\"zedo-players\">{\n"
              "\"Zed\":\"players/FragsPlayer7.html\",\n"
              "\"Amy\":\"players/FragsPlayer0.html\"\n"
              "}</script>\n");
    EXPECT_EQ(players[0]->name, "Zed") << "the array must not be re-sorted";

    listAll(0);
    EXPECT_EQ(expand("<!--Zedo PlayerLinkData-->\n"),
              "<script type=\"application/json\" id=\"zedo-players\">{\n}</script>\n");
    // The count must be cut to the array's size. The closing brace in the searched text shows that
    // NoPage is the last entry and has no comma after it.
    listAll(90);  // more than there are players
    EXPECT_NE(expand("<!--Zedo PlayerLinkData-->\n").find("\"NoPage\":\"players/FragsPlayer3.html\"\n}"),
              std::string::npos);
}

// Nothing in a name can end the string or the script element, and every byte
// outside printable ASCII keeps its Latin-1 meaning as a \u00XX escape.
TEST_F(TemplateLinks, HostileNamesAreEscapedInTheLinkData) {
    struct Case {
        std::string name;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"</script><script>alert(1)</script>",
         "\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"},
        {"<!--x", "\\u003c!--x"},
        {"Tom & \"Jerry\"", "Tom \\u0026 \\u0022Jerry\\u0022"},
        {"back\\slash", "back\\u005cslash"},
        {"Jos\xe9 M\xfcller\xff\x80", "Jos\\u00e9 M\\u00fcller\\u00ff\\u0080"},
        {std::string("tab\tbell\x07nul\0x\x7f", 15), "tab\\u0009bell\\u0007nul\\u0000x\\u007f"},
        {"'single' /slash/ {}[]:,", "'single' /slash/ {}[]:,"},
    };
    for (size_t i = 0; i < cases.size(); ++i) addPlayer(cases[i].name, static_cast<int>(i));
    listAll(static_cast<int>(cases.size()));
    const std::string page = expand("<!--Zedo PlayerLinkData-->\n");
    // The searched text starts with the line end and opening quote, so the whole name has to
    // match, and the link's number ties it to its own case.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(page.find("\n\"" + cases[i].json + "\":\"players/FragsPlayer" + std::to_string(i) + ".html\""),
                  std::string::npos)
            << cases[i].json << "\n"
            << page;
    // Between the element's tags: printable ASCII and line ends, no '<', '>' or '&'.
    const std::string open = "<script type=\"application/json\" id=\"zedo-players\">";
    ASSERT_EQ(page.rfind(open, 0), 0u);
    // Cuts off both tags, since their angle brackets would fail the checks below.
    const std::string body = page.substr(open.size(), page.size() - open.size() - std::string("</script>\n").size());
    for (const char c : body) {
        // Where char is signed, bytes from 0x80 up would be negative; the cast makes the range
        // check see their real values.
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (u >= 0x20 && u < 0x7f)) << "byte " << int(u);
        EXPECT_TRUE(c != '<' && c != '>' && c != '&') << body;
    }
}

TEST_F(TemplateLinks, LinkBaseIsEscapedLikeTheNames) {
    paths.plLinkBase = "pl\xe9/<x>\"";
    addPlayer("A", 1);
    listAll(1);
    EXPECT_NE(expand("<!--Zedo PlayerLinkData-->\n").find("\"A\":\"pl\\u00e9/\\u003cx\\u003e\\u00221.html\""),
              std::string::npos);
}

}  // namespace
