// Diagnostics on standard error and the safe console echo.
#include "base/diag.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zedo {

namespace {

// Writes by length, not through a format, so a '%' in the text is harmless and a zero byte doesn't
// cut it short.
void line(const std::string& text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string prefixed(std::string_view rest) {
    std::string out = "zedostats: ";
    out += rest;
    return out;
}

// The upper range matters because a single byte there can act as a terminal command: 0x9b alone
// does the work of ESC followed by '['.
bool isControl(unsigned char c) {
    if (c == '\t' || c == '\r' || c == '\n') return false;
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f);
}

// The line warnings of each file in this run: how many were shown, how many
// hidden since the last report.
class WarningCounts {
public:
    // Whether the next warning about `file` is shown; counts it either way.
    bool take(std::string_view file) {
        // A file's count and its place in order_ must change together, so each method holds the
        // lock for its whole length.
        const std::lock_guard<std::mutex> hold(mutex_);
        // An existing entry is left as it is; a new one starts with both numbers at 0.
        auto [it, added] = counts_.try_emplace(std::string(file));
        Count& c = it->second;
        // With a cap of 20, calls 1 to 20 for a file return true and the 21st is the first one
        // hidden.
        if (c.shown < kShownWarnings) {
            ++c.shown;
            return true;
        }
        // Only the step from 0 to 1 adds the name, so a file stands in order_ once however many
        // warnings it hides. After takeHidden sets the number back to 0, the next hidden warning
        // adds it again.
        if (c.hidden++ == 0) order_.push_back(it->first);
        return false;
    }
    // The files with hidden warnings and their numbers, which start again from 0.
    std::vector<std::pair<std::string, long>> takeHidden() {
        const std::lock_guard<std::mutex> hold(mutex_);
        std::vector<std::pair<std::string, long>> out;
        for (const std::string& file : order_) {
            Count& c = counts_[file];
            out.emplace_back(file, c.hidden);
            // `shown` is left at the cap, so take goes on refusing this file after the report.
            c.hidden = 0;
        }
        order_.clear();
        return out;
    }
    void clear() {
        const std::lock_guard<std::mutex> hold(mutex_);
        counts_.clear();
        order_.clear();
    }
    void clear(std::string_view file) {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto it = counts_.find(file);
        if (it == counts_.end()) return;
        // The name goes out of order_ first, because it->first dies with the entry. A name left
        // behind would make takeHidden create a fresh entry and report 0 hidden warnings.
        std::erase(order_, it->first);
        counts_.erase(it);
    }

private:
    struct Count {
        long shown = 0;
        long hidden = 0;
    };
    std::mutex mutex_;
    // std::less<> lets find take a string_view without building a string for the key.
    std::map<std::string, Count, std::less<>> counts_;
    std::vector<std::string> order_;  // files with hidden warnings, as they came
};

WarningCounts& warningCounts() {
    // Built at the first call, which the language makes safe even when several threads arrive
    // together.
    static WarningCounts counts;
    return counts;
}

}  // namespace

void diagnose(std::string_view what) { line(prefixed(what)); }

void diagnoseFile(std::string_view file, std::string_view what, int err) {
    std::string text = prefixed(file);
    text += ": ";
    text += what;
    if (err != 0) {
        text += ": ";
        text += std::strerror(err);
    }
    line(text);
}

void diagnoseFileReason(std::string_view file, std::string_view what, std::string_view reason) {
    std::string text = prefixed(file);
    text += ": ";
    text += what;
    if (!reason.empty()) {
        text += ": ";
        text += reason;
    }
    line(text);
}

std::string siteHint(std::string_view inSite) {
    struct stat st {};
    // Only ENOENT proves the file absent. After another failure, such as a folder that may not be
    // searched, it may well exist, so the plain hint is given.
    if (::stat("zo.cfg", &st) == 0 || errno != ENOENT) return std::string(inSite);
    std::string here = ".";
    // Given a null buffer, realpath allocates the result with malloc, hence the free. If it fails,
    // the message names the folder as ".".
    if (char* real = ::realpath(".", nullptr)) {
        here = real;
        std::free(real);
    }
    line(prefixed("no zo.cfg in " + here));
    return "cd to the site's folder first, or lay out a new site there with zedostats --init DIR";
}

void diagnoseCfgLine(std::string_view cfg, long lineNo, std::string_view what, std::string_view text) {
    // Asked before any text is built, so a hidden warning costs only its count. The name as passed
    // is the key: two spellings of one path are counted apart.
    if (!warningCounts().take(cfg)) return;
    std::string out = prefixed(cfg);
    out += ':';
    out += std::to_string(lineNo);
    out += ": ";
    out += what;
    out += ": ";
    // Escaped whether or not standard error is a terminal, unlike echoText, which asks first.
    out += terminalSafe(text);
    line(out);
}

void diagnoseTemplateLine(std::string_view templateName, long lineNo, std::string_view what) {
    if (!warningCounts().take(templateName)) return;
    std::string out = prefixed(templateName);
    out += ':';
    out += std::to_string(lineNo);
    out += ": ";
    out += what;
    line(out);
}

void reportHiddenWarnings() {
    // takeHidden hands over its own list, so the lock is already released while the lines are
    // written.
    for (const auto& [file, hidden] : warningCounts().takeHidden()) {
        std::string text = prefixed(file);
        text += ": ";
        text += std::to_string(hidden);
        text += hidden == 1 ? " more warning not shown" : " more warnings not shown";
        line(text);
    }
}

void forgetWarnings() { warningCounts().clear(); }

void forgetWarnings(std::string_view file) { warningCounts().clear(file); }

void diagnoseOutOfMemory(long long fragLines) {
    std::fflush(stdout);
    // Zero is a known count and prints "after 0 frag lines"; only a negative number drops that
    // part.
    if (fragLines < 0)
        std::fprintf(stderr, "zedostats: out of memory\n");
    else
        std::fprintf(stderr, "zedostats: out of memory after %lld frag lines\n", fragLines);
    std::fflush(stderr);
}

bool consoleEscapes() {
    // Asked once: the first call decides for the whole run.
    static const bool onTerminal = ::isatty(STDOUT_FILENO) != 0;
    return onTerminal;
}

std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index
        // before kHex. As unsigned, 0x1b gives digits 1 and 11, written as \x1b.
        const auto c = static_cast<unsigned char>(ch);
        if (isControl(c)) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void echoText(std::string_view text) {
    if (!consoleEscapes()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    const std::string safe = terminalSafe(text);
    std::fwrite(safe.data(), 1, safe.size(), stdout);
}

}  // namespace zedo
