// The readable names of the player pages and the book of the names given.
#include "model/page_address.h"

#include <array>
#include <cstdio>

#include "base/strings.h"

namespace zedo {

namespace {

// The plain letters of the Latin-1 letters 0xC0 to 0xFF; "" for the two
// signs among them (multiplication, division), which part words.
constexpr std::array<const char*, 64> kLatinLetters = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // C0
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",  // D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // E0
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // F0
};

// The plain letters of the character `c` (a Latin-1 byte or a code point),
// "" when it parts words.
std::string_view plainLetters(std::uint32_t c, char (&one)[2]) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        one[0] = static_cast<char>(c);
        return {one, 1};
    }
    if (c >= 'A' && c <= 'Z') {
        one[0] = static_cast<char>(c - 'A' + 'a');
        return {one, 1};
    }
    if (c >= 0xC0 && c <= 0xFF) return kLatinLetters[c - 0xC0];
    return {};
}

// The code points of `name` when it is UTF-8 with at least one character
// past ASCII; empty when it is not (then its bytes are Latin-1).
std::vector<std::uint32_t> utf8Characters(std::string_view name) {
    std::vector<std::uint32_t> out;
    bool wide = false;
    for (size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        size_t n = 0;
        std::uint32_t c = 0;
        if (b < 0x80) {
            n = 1;
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            c = b & 0x07;
        } else {
            return {};
        }
        if (i + n > name.size()) return {};
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(name[i + k]);
            if ((t & 0xC0) != 0x80) return {};
            c = (c << 6) | (t & 0x3F);
        }
        // overlong forms of three and four bytes, surrogates, past U+10FFFF
        if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
            return {};
        wide = wide || n > 1;
        out.push_back(c);
        i += n;
    }
    if (!wide) out.clear();
    return out;
}

// The letters and dashes of the characters, before the length is held.
template <class Characters>
std::string lettersOf(const Characters& characters) {
    std::string out;
    bool dash = false;
    for (const auto c : characters) {
        char one[2] = {};
        const std::string_view plain = plainLetters(static_cast<std::uint32_t>(c), one);
        if (plain.empty()) {
            dash = !out.empty();
            continue;
        }
        if (dash) out += '-';
        dash = false;
        out += plain;
    }
    return out;
}

}  // namespace

std::string pageNameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(asciiUpper(c));
        h *= 16777619u;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h));
    return text;
}

namespace {

// Appends "_" and the hash of `name`.
void appendHash(std::string& out, std::string_view name) {
    const std::string hash = pageNameHash(name);
    out.push_back('_');
    out.append(hash);
}

}  // namespace

std::string readablePageName(std::string_view name) {
    const std::vector<std::uint32_t> wide = utf8Characters(name);
    std::string out;
    if (!wide.empty()) {
        out = lettersOf(wide);
    } else {
        std::vector<unsigned char> bytes(name.begin(), name.end());
        out = lettersOf(bytes);
    }
    const bool cut = out.size() > kReadableMax;
    if (cut) {
        out.resize(kReadableMax - 9);
        while (!out.empty() && out.back() == '-') out.pop_back();
    }
    if (out.empty() || cut) appendHash(out, name);
    return out;
}

const std::string& PageNameBook::give(std::string_view name) {
    std::string key = upperCopy(name);
    if (const auto it = byPlayer_.find(key); it != byPlayer_.end()) return given_[it->second].second;
    std::string page = readablePageName(name);
    if (pages_.count(page)) {
        // the hash is that of the readable name's own when it holds one already
        if (page.find('_') == std::string::npos) appendHash(page, name);
        const std::string hashed = page;
        for (int n = 2; pages_.count(page); ++n) {
            page = hashed;
            page.push_back('_');
            page.append(std::to_string(n));
        }
    }
    pages_.insert(page);
    byPlayer_.emplace(std::move(key), given_.size());
    given_.emplace_back(upperCopy(name), std::move(page));
    return given_.back().second;
}

bool PageNameBook::restore(std::string_view key, std::string_view page) {
    std::string k(key);
    std::string p(page);
    if (byPlayer_.count(k) || pages_.count(p)) return false;
    pages_.insert(p);
    byPlayer_.emplace(k, given_.size());
    given_.emplace_back(std::move(k), std::move(p));
    restored_ = given_.size();
    return true;
}

std::vector<std::string> playerPageNames(const std::vector<std::string>& names, PageNameBook& book) {
    std::vector<std::string> pages;
    pages.reserve(names.size());
    for (const std::string& name : names) pages.push_back(book.give(name));
    return pages;
}

}  // namespace zedo
