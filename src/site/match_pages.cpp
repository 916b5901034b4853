// The match pages in batches: the helpers expand a batch of pages and
// scoreboards into memory and sum their bytes; the calling thread then
// stages those that changed, in match order, and keeps the console.
#include "site/match_pages.h"

#include <unistd.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "publish/staged_file.h"
#include "site/match_json.h"
#include "site/page_writer.h"
#include "site/template.h"
#include "stats/matches.h"

namespace zedo {

namespace {

constexpr size_t kBatch = 512;

// A sum of the bytes, eight at a time: the same in every build, so that a
// list written by one run holds for the next.
std::uint64_t sumOf(const std::string& text) {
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
    for (size_t k = 0; at < text.size(); ++at, ++k) tail |= std::uint64_t{static_cast<unsigned char>(text[at])} << (8 * k);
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
    while ((n = ::read(opened.fd, buffer.data(), buffer.size())) > 0) text.append(buffer.data(), static_cast<size_t>(n));
    ::close(opened.fd);
    return n == 0;
}

// The list written by an earlier run: name -> sum. Empty when there is none
// or it cannot be read (then every file is written).
absl::flat_hash_map<std::string, std::uint64_t> readList(const std::string& name) {
    absl::flat_hash_map<std::string, std::uint64_t> list;
    std::string text;
    if (!readWhole(name, text)) return list;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        if (space != 16) continue;
        char* stop = nullptr;
        const std::uint64_t sum = std::strtoull(line.substr(0, 16).c_str(), &stop, 16);
        if (stop && *stop == '\0') list[line.substr(17)] = sum;
    }
    return list;
}

std::string hex(std::uint64_t v) {
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = "0123456789abcdef"[v & 15];
    return s;
}

// One match's two files as this run makes them.
struct MatchFiles {
    std::string page;
    std::string board;
    std::uint64_t pageSum = 0;
    std::uint64_t boardSum = 0;
    bool ok = false;
};

void expand(size_t i, const std::string* templateText, const std::string& templateName, pathSet& paths, const Settings& settings, glblInfo& g,
            PlayerList& players, const PageCursor& cursor, MatchFiles& files) {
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
}

void stageData(FileTransaction& files, const std::string& target, const std::string& text) {
    StagedFile file(files);
    int err = file.check(target);
    if (err == 0) err = file.open();
    if (err == 0) {
        std::fwrite(text.data(), 1, text.size(), file.stream());
        err = file.finish();
    }
    if (err != 0) {
        diagnoseFile(target, "cannot write", err);
        throw Fatal{1};
    }
    file.stage(target, "", FileKind::kDataFile);
}

}  // namespace

void writeMatchPages(PageOutput& out, const std::string& templateName, pathSet& paths, const Settings& settings,
                     glblInfo& g, PlayerList& players, PageCursor& cursor) {
    const std::vector<Match>& list = g.matches->list;
    const absl::flat_hash_map<std::string, std::uint64_t> before = readList(paths.path + kMatchListName);
    std::string templateText;  // read once for every page
    const std::string* text = readWhole(templateName, templateText) ? &templateText : nullptr;
    std::string written;  // the new list
    const size_t threads = static_cast<size_t>(std::max(out.threads, 1));
    std::vector<MatchFiles> batch;
    for (size_t from = 0; from < list.size(); from += kBatch) {
        const size_t count = std::min(kBatch, list.size() - from);
        batch.assign(count, MatchFiles{});
        const size_t helpers = std::min(threads, count);
        std::vector<std::thread> running;
        auto part = [&](size_t t) {
            for (size_t k = t; k < count; k += helpers)
                expand(from + k, text, templateName, paths, settings, g, players, cursor, batch[k]);
        };
        for (size_t t = 1; t < helpers; ++t) running.emplace_back(part, t);
        part(0);
        for (std::thread& t : running) t.join();
        for (size_t k = 0; k < count; ++k) {
            const Match& m = list[from + k];
            MatchFiles& f = batch[k];
            const std::string page = matchPageName(m);
            const std::string board = matchFileName(m, ".json");
            cursor.currentMatch = static_cast<int>(from + k);
            if (!f.ok) {  // written the ordinary way, which reports what failed
                writePage(out.files, paths.path + page, templateName, kPageOpenError, FileKind::kPage, paths,
                          settings, g, players, cursor, [] {});
                continue;
            }
            const std::uint64_t pageSum = f.pageSum;
            const std::uint64_t boardSum = f.boardSum;
            const auto seenPage = before.find(page);
            if (seenPage == before.end() || seenPage->second != pageSum)
                writePageWith(out.files, paths.path + page, kPageOpenError, FileKind::kPage, [] {},
                              [&](std::FILE* file) { std::fwrite(f.page.data(), 1, f.page.size(), file); });
            const auto seenBoard = before.find(board);
            if (seenBoard == before.end() || seenBoard->second != boardSum)
                stageData(out.files, paths.path + board, f.board);
            written += hex(pageSum) + ' ' + page + '\n' + hex(boardSum) + ' ' + board + '\n';
        }
    }
    cursor.currentMatch = -1;
    stageData(out.files, paths.path + kMatchListName, written);
}

}  // namespace zedo
