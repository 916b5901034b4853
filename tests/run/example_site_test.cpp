// The example site: the real program on the bundled log with the shipped
// design, laid out the way tools/example.sh lays out site/. Every link of
// every page must lead to something that exists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "site/template.h"

using zedo::test::readFile;
using zedo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Two tests cover the bundled example. The first builds the site in a temporary folder, reads the
// pages into a map of links and anchors keyed by canonical path, and only then checks the links,
// since an anchor may lie on another page. parseTag feeds readPage, and checkLink works on the
// finished map, returning a problem as text so that the test can expect an empty string. The
// second test runs no program: it scans the shipped templates for marker lines and compares them
// with the keyword list.
const fs::path kSource = ZEDO_SOURCE_DIR;

// Runs the program on `log` in the working directory; returns the exit status
// and fills `console`.
int runProgram(const std::string& log, std::string& console) {
    const zedo::test::ChildRun run = zedo::test::runZedostats({log});
    console = run.out;
    return run.status;
}

// The name and the attributes of one tag ("<a href=x>"), names lower-cased.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Changes ASCII letters only and does not depend on the locale, so accented bytes of an iso-8859-1
// page stay as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Expects text to start with '<'. A single index moves through the text, and the first of two
// attributes with the same name wins, because emplace does not overwrite. A closing tag comes out
// with its slash in the name, such as "/a".
Tag parseTag(const std::string& text) {
    Tag tag;
    size_t i = 1;
    // The cast matters because isspace is undefined for negative values, which bytes above 127
    // become where char is signed.
    auto space = [&](size_t at) { return at < text.size() && std::isspace(static_cast<unsigned char>(text[at])); };
    auto word = [&] {
        const size_t from = i;
        while (i < text.size() && !space(i) && text[i] != '=' && text[i] != '>') ++i;
        return lower(text.substr(from, i - from));
    };
    tag.name = word();
    while (i < text.size() && text[i] != '>') {
        while (space(i)) ++i;
        const std::string name = word();
        while (space(i)) ++i;
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (space(i)) ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const size_t end = text.find(text[i], i + 1);
                value = text.substr(i + 1, end - i - 1);
                // A quote that is never closed takes the rest of the tag as its value and ends the
                // loop.
                i = end == std::string::npos ? text.size() : end + 1;
            } else {
                const size_t from = i;
                while (i < text.size() && !space(i) && text[i] != '>') ++i;
                value = text.substr(from, i - from);
            }
        }
        // In "<a href=x >" the blank before '>' is skipped and nothing is read. Stepping on here
        // ends the loop without storing an empty attribute.
        if (name.empty() && value.empty())
            ++i;
        else
            tag.attributes.emplace(name, value);
    }
    return tag;
}

// The base is kept apart from the links because it changes how they resolve and is not checked as
// a link itself.
struct Page {
    fs::path file;
    std::optional<std::string> base;  // the href of its <base>, if any
    std::vector<std::string> links;   // href and src values
    std::set<std::string> anchors;    // id and name values
};

Page readPage(const fs::path& file) {
    Page page;
    page.file = file;
    const std::string html = readFile(file);
    for (size_t open = html.find('<'); open != std::string::npos; open = html.find('<', open + 1)) {
        if (html.compare(open, 4, "<!--") == 0) {
            open = html.find("-->", open);
            // Without this break, the loop's open + 1 would wrap round to 0 and the scan would
            // start again from the top of the page.
            if (open == std::string::npos) break;
            continue;
        }
        const size_t close = html.find('>', open);
        if (close == std::string::npos) break;
        const Tag tag = parseTag(html.substr(open, close + 1 - open));
        for (const char* name : {"href", "src"}) {
            const auto it = tag.attributes.find(name);
            if (it == tag.attributes.end()) continue;
            if (tag.name == "base")
                page.base = it->second;
            else
                page.links.push_back(it->second);
        }
        // The name of a meta tag labels a setting and is no place a link can jump to.
        if (tag.name == "meta") continue;
        for (const char* name : {"id", "name"})
            if (const auto it = tag.attributes.find(name); it != tag.attributes.end()) page.anchors.insert(it->second);
    }
    return page;
}

// A problem with one link, or "" when it leads where it should.
std::string checkLink(const Page& page, const std::string& link, const std::map<fs::path, Page>& pages) {
    // Links with a scheme, such as "mailto:x", or starting with "//" lead out of the site and are
    // accepted unchecked.
    static const std::regex absolute("^([a-zA-Z][a-zA-Z0-9+.-]*:|//)");
    if (std::regex_search(link, absolute)) return "";
    const size_t hash = link.find('#');
    // npos is the largest size_t, so min picks whichever mark comes first, or the whole link if
    // there is none. "a.html?x#b" gives the path "a.html" and the anchor "b".
    std::string path = link.substr(0, std::min(link.find('?'), hash));
    const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
    if (!path.empty() && path[0] == '/') return "an absolute path";

    // Relative links resolve against the <base>, which resolves against the page.
    fs::path folder = page.file.parent_path();
    // A link such as "#top" has no path and means the current document, or the one named by the
    // base. A base of "../index.html" gives the folder "../" and the document "index.html"; a base
    // of "../" names no document, so "#top" is then reported as leading to a folder.
    std::string documentIfEmpty = page.file.filename().string();
    if (page.base) {
        const std::string& b = *page.base;
        const size_t slash = b.rfind('/');
        folder /= slash == std::string::npos ? "" : b.substr(0, slash + 1);
        documentIfEmpty = slash == std::string::npos ? b : b.substr(slash + 1);
    }
    if (path.empty()) path = documentIfEmpty;
    if (path.empty()) return "leads to the folder " + folder.string();
    // Removes ".." steps so that the path matches the canonical keys of pages. The weak form
    // accepts a missing file, which the next line can then report.
    const fs::path target = fs::weakly_canonical(folder / path);
    if (!fs::is_regular_file(target)) return "leads to " + target.string() + ", which does not exist";
    if (!anchor.empty()) {
        const auto it = pages.find(target);
        if (it == pages.end() || !it->second.anchors.count(anchor)) return "names an anchor the page does not have";
    }
    return "";
}

TEST(ExampleSite, EveryLinkOfTheExampleSiteLeadsToAFile) {
    const fs::path log = kSource / "example" / "example.log";
    if (!fs::exists(log)) GTEST_SKIP() << "no example log at " << log;
    TempDir site;
    // Only these two folders are made here. The listings of matches, maps and weapons further down
    // throw unless the run has created those folders.
    fs::create_directories("players");
    fs::create_directories("headers");
    // the whole shipped design: templates, style sheet and script
    for (const auto& e : fs::directory_iterator(kSource / "headers"))
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("headers") / e.path().filename());

    std::string console;
    ASSERT_EQ(runProgram(log.string(), console), 0) << console;
    EXPECT_EQ(console.find("Step 4-Err"), std::string::npos) << "a template line was not understood:\n" << console;

    std::map<fs::path, Page> pages;
    for (const char* folder : {".", "players", "matches", "maps", "weapons"})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".html") {
                const fs::path file = fs::canonical(e.path());
                pages.emplace(file, readPage(file));
            }
    // The match holds iterators into console, so console must stay unchanged while counts is in
    // use.
    const std::smatch counts = [&] {
        std::smatch m;
        std::regex_search(console, m, std::regex("Max No. of Players with Stats ([0-9]+)"));
        return m;
    }();
    ASSERT_FALSE(counts.empty()) << console;
    const size_t playerPages = std::stoul(counts[1].str());
    EXPECT_GT(playerPages, 0u);
    size_t matchPages = 0;
    for (const auto& e : fs::directory_iterator("matches")) matchPages += e.path().extension() == ".html";
    EXPECT_GT(matchPages, 10u);
    // Counts entries of whatever type, so a file in maps or weapons that is not .html upsets the
    // page total below.
    const auto filesIn = [](const char* folder) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
    };
    const size_t mapPages = filesIn("maps");
    EXPECT_GT(mapPages, 0u);
    EXPECT_EQ(filesIn("weapons"), 10u);
    // the main page, five lists and matrices, the rating, the matches, the
    // history; the matches' and months' pages, the maps and weapons
    EXPECT_EQ(pages.size(), 9 + playerPages + matchPages + mapPages + 10);

    size_t checked = 0;
    for (const auto& [file, page] : pages) {
        SCOPED_TRACE(fs::relative(file, site.path()).string());
        EXPECT_NE(readFile(file).find("<meta charset=\"iso-8859-1\">"), std::string::npos);
        EXPECT_FALSE(page.links.empty());
        for (const std::string& link : page.links) {
            EXPECT_EQ(checkLink(page, link, pages), "") << "link " << link;
            ++checked;
        }
    }
    // Guards against a parser that finds next to nothing: the pages must average more than five
    // links.
    EXPECT_GT(checked, pages.size() * 5);
}

// Every keyword but the dropped "BackGROUND" has its place in the shipped
// design, and every marker line there is understood.
TEST(ExampleSite, TheDefaultDesignUsesEveryKeyword) {
    const std::string marker = zedo::keyline[0];
    std::set<std::string> used;
    int templates = 0;
    for (const auto& e : fs::directory_iterator(kSource / "headers")) {
        if (e.path().extension() != ".html") continue;
        ++templates;
        const std::string html = readFile(e.path());
        EXPECT_NE(html.find("<meta charset=\"iso-8859-1\">"), std::string::npos) << e.path();
        for (size_t at = 0; at < html.size();) {
            // The last line may lack a newline; end is then the size of the text, and at = end + 1
            // stops the loop.
            const size_t end = std::min(html.find('\n', at), html.size());
            const std::string line = html.substr(at, end - at);
            at = end + 1;
            if (line.rfind(marker, 0) != 0) continue;
            const std::string rest = line.substr(marker.size());
            bool known = false;
            // A keyword matches as a prefix, so text may follow it on the line. The first match in
            // list order is the one counted as used.
            for (const char* k : zedo::keylist)
                if (rest.rfind(k, 0) == 0) {
                    used.insert(k);
                    known = true;
                    break;
                }
            EXPECT_TRUE(known) << e.path().filename() << ": " << line;
        }
    }
    EXPECT_EQ(templates, 14);
    for (const char* k : zedo::keylist) {
        if (std::string(k) != "BackGROUND") {
            EXPECT_TRUE(used.count(k)) << k << " is used by no template";
        }
    }
}

}  // namespace
