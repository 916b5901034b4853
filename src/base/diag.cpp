// Diagnostics on standard error and the safe console echo.
#include "base/diag.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace zedo {

namespace {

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

// -1: not asked yet; 0: bytes as they are; 1: escape control bytes.
std::atomic<int> escapes{-1};

bool isControl(unsigned char c) {
    if (c == '\t' || c == '\r' || c == '\n') return false;
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f);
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

void diagnoseCfgLine(std::string_view cfg, long lineNo, std::string_view what, std::string_view text) {
    std::string out = prefixed(cfg);
    out += ':';
    out += std::to_string(lineNo);
    out += ": ";
    out += what;
    out += ": ";
    out += terminalSafe(text);
    line(out);
}

void diagnoseTemplateLine(std::string_view templateName, long lineNo, std::string_view what) {
    std::string out = prefixed(templateName);
    out += ':';
    out += std::to_string(lineNo);
    out += ": ";
    out += what;
    line(out);
}

bool consoleEscapes() {
    int now = escapes.load(std::memory_order_relaxed);
    if (now < 0) {
        now = ::isatty(STDOUT_FILENO) ? 1 : 0;
        escapes.store(now, std::memory_order_relaxed);
    }
    return now == 1;
}

void setConsoleEscapes(bool on) { escapes.store(on ? 1 : 0, std::memory_order_relaxed); }

std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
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
