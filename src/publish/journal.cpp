// The journal's text, written and read. What is read is checked as if it
// came from anyone: a journal is a file in a folder that others may write.
#include "publish/journal.h"

#include <algorithm>
#include <cstdlib>

#include "base/percent_encoding.h"
#include "publish/own_files.h"

namespace zedo {

namespace {

constexpr const char* kHeader = "zedostats journal 1";
constexpr const char* kHeaderWithRemovals = "zedostats journal 2";
// The trailing space is part of the prefix. A valid rename line cannot begin this way, since its
// temporary name has to start with ".zedo-".
constexpr std::string_view kRemove = "remove ";
constexpr size_t kMaxName = 255;

bool plainByte(unsigned char c) { return c > ' ' && c <= '~' && c != '%'; }

std::string encode(std::string_view name) { return percentEncode(name, plainByte); }

// False when `text` is not a name as encode writes it; an empty name only
// where `mayBeEmpty` (the working folder, when the page names have none).
bool decode(std::string_view text, std::string& name, bool mayBeEmpty = false) {
    return percentDecode(text, plainByte, name) && (mayBeEmpty || !name.empty());
}

// A '/', "." or ".." could lead out of the folder, and a NUL would cut the name short once it is
// passed to a system call as a C string.
bool oneName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxName && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Digits only, because strtol would also take a sign or leading blanks; the length limit bounds
// the value it is given.
bool isNumber(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// ".zedo-" is six bytes, so at least one more must follow.
bool isTemporaryName(std::string_view name) { return oneName(name) && name.size() > 6 && name.starts_with(".zedo-"); }

// The prefix has no '-', so it shuts out the journal and the list of own files as well as the
// temporaries.
bool isPageName(std::string_view name) { return oneName(name) && !name.starts_with(".zedo"); }

std::string journalText(const Journal& journal) {
    std::string text = std::string(journal.removals.empty() ? kHeader : kHeaderWithRemovals) + "\n";
    text += "by " + encode(journal.host) + " " + std::to_string(journal.pid) + "\n";
    // Points into `journal`, which outlives the loop. Null until the first item, so that even an
    // empty folder name gets its "in" line. The folder carries over from renames to removals: a
    // removal in the last rename's folder adds no new line.
    const std::string* folder = nullptr;
    auto in = [&](const std::string& next) {
        if (folder && *folder == next) return;
        text += "in " + encode(next) + "\n";
        folder = &next;
    };
    for (const JournalRename& r : journal.renames) {
        in(r.folder);
        text += encode(r.temporary) + " " + encode(r.page) + "\n";
    }
    for (const JournalRemoval& r : journal.removals) {
        in(r.folder);
        text += std::string(kRemove) + encode(r.page) + "\n";
    }
    text += "end\n";
    return text;
}

// `problems` is added to, not cleared. After false, `journal` and `problems` may be partly filled
// and must not be used.
bool parseJournal(std::string_view text, const std::vector<std::string>& folders, Journal& journal,
                  std::vector<std::string>& problems) {
    journal = Journal{};
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;  // every line ends with a line end
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 3 || (lines.front() != kHeader && lines.front() != kHeaderWithRemovals) || lines.back() != "end")
        return false;
    const bool removals = lines.front() == kHeaderWithRemovals;

    const std::string_view by = lines[1];
    // In "by web1 4242" the last space is at 7, so the host is the 4 bytes from 3. A last space at
    // 2 means that host or pid is missing.
    const size_t space = by.rfind(' ');
    if (!by.starts_with("by ") || space <= 2 || !decode(by.substr(3, space - 3), journal.host) ||
        !isNumber(by.substr(space + 1)))
        return false;
    journal.pid = std::strtol(std::string(by.substr(space + 1)).c_str(), nullptr, 10);

    std::string folder;
    bool known = false;
    bool haveFolder = false;
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with("in ")) {
            if (!decode(line.substr(3), folder, true)) return false;
            haveFolder = true;
            known = std::find(folders.begin(), folders.end(), folder) != folders.end();
            // Told once for the folder; its items are then skipped silently, but still decoded, so
            // a damaged line among them fails the whole journal.
            if (!known) problems.push_back("a folder this site does not write: " + encode(folder));
            continue;
        }
        // Under a version 1 header such a line is read as a rename from "remove", which
        // isTemporaryName refuses.
        if (removals && line.starts_with(kRemove)) {
            JournalRemoval r;
            if (!haveFolder || !decode(line.substr(kRemove.size()), r.page)) return false;
            if (!known) continue;
            // This also keeps a journal from removing the program's own hidden files.
            if (!isPageName(r.page)) {
                problems.push_back("a removal that is not one of a run's pages: " + encode(r.page));
                continue;
            }
            r.folder = folder;
            journal.removals.push_back(std::move(r));
            continue;
        }
        const size_t sep = line.find(' ');
        // Exactly one space: names are encoded, so a second one means damage.
        if (sep == std::string_view::npos || line.find(' ', sep + 1) != std::string_view::npos || !haveFolder)
            return false;
        JournalRename r;
        if (!decode(line.substr(0, sep), r.temporary) || !decode(line.substr(sep + 1), r.page)) return false;
        if (!known) continue;
        if (!isTemporaryName(r.temporary) || (!isPageName(r.page) && r.page != kOwnFilesName)) {
            problems.push_back("a rename that is not one of a run's pages: " + encode(r.temporary) + " " +
                               encode(r.page));
            continue;
        }
        r.folder = folder;
        journal.renames.push_back(std::move(r));
    }
    return true;
}

}  // namespace zedo
