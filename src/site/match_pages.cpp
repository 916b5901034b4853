// The match pages in batches: the helpers expand a batch of pages and
// scoreboards into memory and sum their bytes; the calling thread then
// stages those that changed, in match order, and keeps the console.
#include "site/match_pages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/files.h"
#include "publish/file_target.h"
#include "publish/staged_file.h"
#include "site/match_json.h"
#include "site/page_writer.h"
#include "site/template.h"
#include "stats/matches.h"
#include "stats/rating.h"
#include "tables/feat_names.h"
#include "tables/match_tables.h"

namespace zedo {

namespace {

constexpr size_t kBatch = 2048;

// A sum of the bytes, eight at a time: the same in every build, so that a
// list written by one run holds for the next.
std::uint64_t sumOf(std::string_view text) {
    std::uint64_t h = 0x243F6A8885A308D3ull ^ text.size();
    size_t at = 0;
    auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data() + at, 8);
        mix(w);
    }
    std::uint64_t tail = 0;
    for (size_t k = 0; at < text.size(); ++at, ++k)
        tail |= std::uint64_t{static_cast<unsigned char>(text[at])} << (8 * k);
    mix(tail);
    return h;
}

// The whole of the regular file `name` in `text`; false when it cannot be
// read.
bool readWhole(const std::string& name, std::string& text) {
    const OpenedFile opened = openForReading(name);
    if (!opened.accepted()) return false;
    std::vector<char> buffer(size_t{1} << 16);
    ssize_t n = 0;
    while ((n = ::read(opened.fd, buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), static_cast<size_t>(n));
    ::close(opened.fd);
    return n == 0;
}

// What the list says of one match's files: the sum of what the page is
// made from (0: not known) and the sums of the page and the scoreboard.
struct Listed {
    std::uint64_t input = 0;
    std::uint64_t page = 0;
    std::uint64_t board = 0;
};

// The list by the files' names without their ending, which point into the
// list's text.
using ListedFiles = absl::flat_hash_map<std::string_view, Listed>;

// The list written by an earlier run, by the files' name without their
// ending: "INPUT PAGE BOARD NAME" a line, the sums in 16 hex digits, read
// into `text` (which the names point into while it lives). Empty when there is none or it cannot be read (then
// every file is written).
ListedFiles readList(const std::string& name, std::string& text) {
    ListedFiles list;
    if (!readWhole(name, text)) {
        text.clear();
        return list;
    }
    list.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    auto number = [](std::string_view digits, std::uint64_t& v) {
        if (digits.size() != 16) return false;
        v = 0;
        for (const char c : digits) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v << 4 | static_cast<std::uint64_t>(d);
        }
        return true;
    };
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        Listed l;
        if (line.size() > 51 && line[16] == ' ' && line[33] == ' ' && line[50] == ' ' &&
            number(line.substr(0, 16), l.input) && number(line.substr(17, 16), l.page) &&
            number(line.substr(34, 16), l.board))
            list[line.substr(51)] = l;
    }
    return list;
}

std::string hex(std::uint64_t v) {
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = "0123456789abcdef"[v & 15];
    return s;
}

// The list's line of one match's files: "INPUT PAGE BOARD NAME".
std::string listLine(std::uint64_t input, std::uint64_t page, std::uint64_t board, const std::string& name) {
    std::string line(51, ' ');
    for (const auto& [at, v] : {std::pair{0, input}, std::pair{17, page}, std::pair{34, board}}) {
        std::uint64_t rest = v;
        for (int i = 15; i >= 0; --i, rest >>= 4) line[static_cast<size_t>(at + i)] = "0123456789abcdef"[rest & 15];
    }
    line += name;
    line += '\n';
    return line;
}

// One match's two files as this run makes them.
struct MatchFiles {
    std::string page;
    std::string board;
    std::uint64_t input = 0;  // the sum of what they are made from; 0: not known
    std::uint64_t pageSum = 0;
    std::uint64_t boardSum = 0;
    bool same = false;     // made from what the list's were made from: not expanded
    bool inPlace = false;  // (same) both files are in their place, kept as they are
    bool ok = false;
    std::string listLine;  // its line in the new list, once ok
};

// The keywords whose text on a match page depends on nothing but the
// match, its neighbours, its players' names, pages and ratings, the links
// of the site and its title: a template of these alone makes a page that
// the sum of those inputs stands for.
constexpr const char* kSteadyKeywords[] = {
    "BackGROUND",      "SiteTitle",   "PeriodLinks",  "LinkMainPage",         "LinkPlayerNames",
    "LinkPlayerNetto", "LinkRanking", "LinkRating",   "LinkMatches",          "LinkRankMatrix",
    "LinkDiffMatrix",  "MatchTitle",  "MatchFacts",   "TableMatchScoreboard", "TableMatchRecords",
    "MatchNeighbours", "LinkHistory", "MetaFeedLink",
};

// The same of a list of matches (the matches page's and the months'): the
// matches it lists stand for their rows.
constexpr const char* kSteadyListKeywords[] = {
    "BackGROUND",      "SiteTitle",         "PeriodLinks", "LinkMainPage",   "LinkPlayerNames", "LinkPlayerNetto",
    "LinkRanking",     "LinkRating",        "LinkMatches", "LinkRankMatrix", "LinkDiffMatrix",  "MatchesPageBase",
    "MatchMonthLinks", "TableMatchesByDay", "LinkHistory", "MetaFeedLink",
};

// Whether every marker line of the template text names a keyword of `steady`.
template <size_t N>
bool steadyTemplate(const std::string& text, const char* const (&steady)[N]) {
    const std::string_view marker = keyline[0];
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(marker)) continue;
        const std::string_view rest = line.substr(marker.size());
        if (std::none_of(std::begin(steady), std::end(steady), [&](const char* k) { return rest.starts_with(k); }))
            return false;
    }
    return true;
}

// A running sum of the inputs of a page.
class InputSum {
public:
    void add(std::uint64_t v) {
        h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    void add(std::string_view s) {
        add(static_cast<std::uint64_t>(s.size()));
        add(sumOf(s));
    }
    void add(double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
    }
    // Never 0, which stands for "not known".
    std::uint64_t value() const { return h_ | 1; }

private:
    std::uint64_t h_ = 0x452821E638D01377ull;
};

void addMatch(InputSum& sum, const Match& m) {
    sum.add(std::string_view(m.fileBase));
    sum.add(std::string_view(m.mapName));
    for (const std::int32_t v : {m.startDate, m.startTime, m.endDate, m.endTime})
        sum.add(static_cast<std::uint64_t>(v));
}

// What the site gives every match page alike.
std::uint64_t siteSum(const std::string& templateText, const pathSet& paths, const Settings& settings,
                      const glblInfo& g, const PageCursor& cursor) {
    InputSum sum;
    sum.add(std::string_view(templateText));
    sum.add(std::string_view(settings.siteTitle));
    sum.add(std::string_view(settings.siteUrl));  // the feed's link in the head
    sum.add(static_cast<std::uint64_t>(settings.dayStartsAt));
    sum.add(static_cast<std::uint64_t>(cursor.currentPeriod + 1));
    for (const PeriodOfPlay& p : g.periods) {
        sum.add(std::string_view(p.name));
        sum.add(static_cast<std::uint64_t>(p.days));
    }
    for (const std::string& link : paths.pageLink) sum.add(std::string_view(link));
    sum.add(std::string_view(paths.plLinkBase));
    sum.add(static_cast<std::uint64_t>(g.ratings ? 1 : 0));
    return sum.value();
}

// The sum of what match i's page and scoreboard are made from, on top of
// the site's.
std::uint64_t matchInputs(std::uint64_t site, const pathSet& paths, const glblInfo& g, size_t i) {
    const std::vector<Match>& list = g.matches->list;
    const Match& m = list[i];
    InputSum sum;
    sum.add(site);
    addMatch(sum, m);
    sum.add(static_cast<std::uint64_t>(m.incidents));
    for (const MatchPlayer& p : m.players) {
        for (const int v :
             {p.player, p.frags, p.deaths, p.suis, p.bestSpree, p.bestMulti, p.mainWeapon, p.firstBlood ? 1 : 0})
            sum.add(static_cast<std::uint64_t>(v));
        sum.add(std::string_view(g.plNames[static_cast<size_t>(p.player)]));
        sum.add(std::string_view(featPlayerLink(paths, g, p.player)));  // the link, whatever its rule
        if (g.ratings && static_cast<size_t>(p.player) < g.ratings->players.size()) {
            // the rating after the match's day: the last of the player's days up to it
            const std::span<const RatingPoint> h = g.ratings->players[static_cast<size_t>(p.player)].history;
            const std::int64_t day = g.matches->days[i];
            const auto it = std::upper_bound(h.begin(), h.end(), day,
                                             [](std::int64_t d, const RatingPoint& r) { return d < r.day; });
            sum.add(it == h.begin() ? -1.0 : (it - 1)->r);
        }
    }
    for (const MatchFeat& f : {m.longestSpree, m.fastestMulti})
        for (const int v : {f.player, f.figure, f.seconds}) sum.add(static_cast<std::uint64_t>(v));
    for (const size_t n : {i - 1, i + 1}) {  // the neighbours, i - 1 wrapping round past 0
        if (n < list.size())
            addMatch(sum, list[n]);
        else
            sum.add(std::uint64_t{0});
    }
    return sum.value();
}

void expand(size_t i, const std::string* templateText, const std::string& templateName, pathSet& paths,
            const Settings& settings, glblInfo& g, PlayerList& players, const PageCursor& cursor, MatchFiles& files,
            std::uint64_t site, const ListedFiles& before, InPlaceFiles& inPlace, int part) {
    if (site != 0) {
        files.input = matchInputs(site, paths, g, i);
        const Match& m = g.matches->list[i];
        const auto seen = before.find(m.fileBase);
        if (seen != before.end() && seen->second.input == files.input) {
            files.pageSum = seen->second.page;
            files.boardSum = seen->second.board;
            files.same = files.ok = true;
            // looked at here, on the helper's thread: a run keeps thousands
            files.inPlace = inPlace.look(part, paths.path + matchPageName(m)) &&
                            inPlace.look(part, paths.path + matchFileName(m, ".json"));
            files.listLine = listLine(files.input, files.pageSum, files.boardSum, m.fileBase);
            return;
        }
    }
    PageCursor match = cursor;
    match.currentMatch = static_cast<int>(i);
    char* data = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&data, &size);
    if (!out) return;
    bool ok = true;
    try {
        if (templateText)
            ExpandTemplateText(*templateText, templateName, out, paths, settings, g, players, match);
        else
            ReadHeaderInsertData(templateName, out, paths, settings, g, players, match);
    } catch (...) {
        ok = false;
    }
    ok = std::fclose(out) == 0 && ok;
    if (ok) files.page.assign(data, size);
    std::free(data);
    files.board = matchScoreboardJson(g, g.matches->list[i]);
    files.pageSum = sumOf(files.page);
    files.boardSum = sumOf(files.board);
    files.ok = ok;
    files.listLine = listLine(files.input, files.pageSum, files.boardSum, g.matches->list[i].fileBase);
}

}  // namespace

namespace {

// The page of the template text expanded into memory.
std::string expandedText(const std::string& text, const std::string& templateName, pathSet& paths,
                         const Settings& settings, glblInfo& g, PlayerList& players, const PageCursor& cursor) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* memory = ::open_memstream(&data, &size);
    if (!memory) throw std::bad_alloc();
    try {
        ExpandTemplateText(text, templateName, memory, paths, settings, g, players, cursor);
    } catch (...) {
        std::fclose(memory);
        std::free(data);
        throw;
    }
    std::fclose(memory);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

// The page of each month of play in matches/, from the matches page's
// template when it is there: written where its bytes differ from the
// list's (a month over stays as it is), and noted in `written`.
void writeMonthPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                     PageCursor& cursor, const ListedFiles& before, const std::vector<std::uint64_t>& inputs,
                     std::string& written) {
    const std::string templateName = matchesTemplate(paths);
    struct stat st {};
    if (::stat(templateName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::printf("        Generating Matches Page...\n");
    cursor.matchMonth = 0;
    std::string text;
    if (!readWhole(templateName, text)) {  // the ordinary way reports
        writePage(out.files, matchesPageFile(paths), templateName, kPageOpenError, FileKind::kPage, paths, settings, g,
                  players, cursor, [] {});
        cursor.matchMonth = -1;
        return;
    }
    {
        // the matches page too is written where its bytes changed
        const std::string bytes = expandedText(text, templateName, paths, settings, g, players, cursor);
        const std::uint64_t sum = sumOf(bytes);
        const std::string link = matchesPageLink(paths);
        const std::string base = link.substr(0, link.size() - std::min<size_t>(link.size(), 5));
        const auto seen = before.find(base);
        if (seen == before.end() || seen->second.page != sum || !keepInPlace(out.files, matchesPageFile(paths)))
            writePageWith(
                out.files, matchesPageFile(paths), kPageOpenError, FileKind::kPage, [] {},
                [&](std::FILE* file) { std::fwrite(bytes.data(), 1, bytes.size(), file); });
        written += hex(0) + ' ' + hex(sum) + ' ' + hex(0) + ' ' + base + '\n';
    }
    // A month's page is made from its matches, the months there are, the
    // site's links and the template: with steady keywords and every match's
    // inputs known, a month made from the same is not made again.
    const std::vector<int> months = matchMonths(g);
    const bool known = std::find(inputs.begin(), inputs.end(), std::uint64_t{0}) == inputs.end();
    std::uint64_t listSite = 0;
    if (known && steadyTemplate(text, kSteadyListKeywords)) {
        InputSum sum;
        sum.add(siteSum(text, paths, settings, g, cursor));
        for (const int month : months) sum.add(static_cast<std::uint64_t>(month));
        listSite = sum.value();
    }
    absl::flat_hash_map<int, InputSum> ofMonth;
    if (listSite != 0)
        for (size_t i = 0; i < inputs.size(); ++i) {
            const auto [it, fresh] = ofMonth.try_emplace(matchMonthOfDay(g.matches->days[i]));
            if (fresh) it->second.add(listSite);
            it->second.add(inputs[i]);
        }
    for (const int month : months) {
        cursor.matchMonth = month;
        const std::string page = matchMonthPageName(month);
        const std::string base = page.substr(0, page.size() - 5);  // without ".html"
        const auto seen = before.find(base);
        const std::uint64_t input = listSite != 0 ? ofMonth[month].value() : 0;
        if (input != 0 && seen != before.end() && seen->second.input == input &&
            keepInPlace(out.files, paths.path + page)) {
            written += hex(input) + ' ' + hex(seen->second.page) + ' ' + hex(0) + ' ' + base + '\n';
            continue;
        }
        const std::string bytes = expandedText(text, templateName, paths, settings, g, players, cursor);
        const std::uint64_t sum = sumOf(bytes);
        if (seen == before.end() || seen->second.page != sum || !keepInPlace(out.files, paths.path + page))
            writePageWith(
                out.files, paths.path + page, kPageOpenError, FileKind::kPage, [] {},
                [&](std::FILE* file) { std::fwrite(bytes.data(), 1, bytes.size(), file); });
        written += hex(input) + ' ' + hex(sum) + ' ' + hex(0) + ' ' + base + '\n';
    }
    cursor.matchMonth = -1;
}

}  // namespace

void writeMatchPages(PageOutput& out, const std::string& templateName, pathSet& paths, const Settings& settings,
                     glblInfo& g, PlayerList& players, PageCursor& cursor) {
    const std::vector<Match>& list = g.matches->list;
    std::string listed;  // the list as the run before wrote it
    const ListedFiles before = readList(paths.path + kMatchListName, listed);
    std::string templateText;  // read once for every page
    const std::string* text = readWhole(templateName, templateText) ? &templateText : nullptr;
    // with a template of steady keywords, a match made from what the list's
    // page was made from is not made again
    const std::uint64_t site =
        text && steadyTemplate(templateText, kSteadyKeywords) ? siteSum(templateText, paths, settings, g, cursor) : 0;
    std::string written;                                // the new list
    std::vector<std::uint64_t> inputs(list.size(), 0);  // what each match was made from (0: not known)
    // on threads only when no keyword of the template changes a record (a
    // player list sorts the players)
    const size_t threads = expandsSideBySide(templateName) ? static_cast<size_t>(std::max(out.threads, 1)) : 1;
    std::vector<MatchFiles> batch;
    for (size_t from = 0; from < list.size(); from += kBatch) {
        const size_t count = std::min(kBatch, list.size() - from);
        batch.assign(count, MatchFiles{});
        const size_t helpers = std::min(threads, count);
        InPlaceFiles inPlace(out.files, static_cast<int>(helpers));
        std::vector<std::thread> running;
        auto part = [&](size_t t) {
            for (size_t k = t; k < count; k += helpers)
                expand(from + k, text, templateName, paths, settings, g, players, cursor, batch[k], site, before,
                       inPlace, static_cast<int>(t));
        };
        for (size_t t = 1; t < helpers; ++t) running.emplace_back(part, t);
        part(0);
        for (std::thread& t : running) t.join();
        inPlace.keep();
        for (size_t k = 0; k < count; ++k) {
            const Match& m = list[from + k];
            MatchFiles& f = batch[k];
            cursor.currentMatch = static_cast<int>(from + k);
            if (!f.ok) {  // written the ordinary way, which reports what failed
                writePage(out.files, paths.path + matchPageName(m), templateName, kPageOpenError, FileKind::kPage,
                          paths, settings, g, players, cursor, [] {});
                continue;
            }
            if (f.same && f.inPlace) {
                inputs[from + k] = f.input;
                written += f.listLine;
                continue;
            }
            const std::string pageFile = paths.path + matchPageName(m);
            const std::string boardFile = paths.path + matchFileName(m, ".json");
            if (f.same) {
                // not made again, but gone from its place: made the ordinary way
                writePage(out.files, pageFile, templateName, kPageOpenError, FileKind::kPage, paths, settings, g,
                          players, cursor, [] {});
                stageDataFile(out.files, boardFile, matchScoreboardJson(g, m));
                continue;
            }
            inputs[from + k] = f.input;
            const auto seen = before.find(m.fileBase);
            if (!f.same &&
                (seen == before.end() || seen->second.page != f.pageSum || !keepInPlace(out.files, pageFile)))
                writePageWith(
                    out.files, pageFile, kPageOpenError, FileKind::kPage, [] {},
                    [&](std::FILE* file) { std::fwrite(f.page.data(), 1, f.page.size(), file); });
            if (!f.same &&
                (seen == before.end() || seen->second.board != f.boardSum || !keepInPlace(out.files, boardFile)))
                stageDataFile(out.files, boardFile, f.board);
            written += f.listLine;
        }
    }
    cursor.currentMatch = -1;
    writeMonthPages(out, paths, settings, g, players, cursor, before, inputs, written);
    if (written != listed || !keepInPlace(out.files, paths.path + kMatchListName))
        stageDataFile(out.files, paths.path + kMatchListName, written);
}

}  // namespace zedo
