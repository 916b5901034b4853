// The values of zo.cfg settings.
#include "config/setting_values.h"

#include <algorithm>

#include "base/strings.h"

namespace zedo {

namespace {

// Checks the text of settings and turns it into values: numbers within bounds, a period's name and
// days, a site address; it also tells whether a name climbs out of a folder. No state is kept
// between calls. Results go out through references written only after the last check, so a refused
// value leaves the caller's variable as it was. Numbers must be digits alone, which rules out
// signs, spaces and empty text.
bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool rangeValue(std::string_view value, int low, int high, int& n) {
    // Nine digits make 999999999 at most, which fits an int. Leading zeros count towards the nine.
    if (!allDigits(value) || value.size() > 9) return false;
    const int v = textToInt(value);
    if (v < low || v > high) return false;
    n = v;
    return true;
}

bool countValue(std::string_view value, int low, int high, int& n) {
    if (!allDigits(value)) return false;
    // In "000" no other digit is found, and std::min turns npos into 3, so the view becomes empty
    // instead of being cut past its end.
    value.remove_prefix(std::min(value.find_first_not_of('0'), value.size()));
    // Only the digits after the zeros count: "0000012" goes on as 12, "1000000" is refused
    // whatever `high` is.
    if (value.size() > 6) return false;
    const int v = textToInt(value);
    if (v < low || v > high) return false;
    n = v;
    return true;
}

const char* periodValue(std::string_view value, int low, int high, const std::vector<PeriodOfPlay>& taken,
                        PeriodOfPlay& period) {
    const size_t gap = value.find(' ');
    const std::string_view name = value.substr(0, gap);
    const std::string_view days = gap == std::string_view::npos ? std::string_view{} : stripspaces(value.substr(gap));
    // A space left inside the days means a third word, as in "spring 30 40".
    if (name.empty() || days.empty() || days.find(' ') != std::string_view::npos)
        return "not a period name and a number of days (set period NAME DAYS)";
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
        std::string_view::npos)
        return "a period's name (its folder) is made of letters, digits, - and _ only";
    int n = 0;
    if (days.size() > 4 || !rangeValue(days, low, high, n)) return "a period's days are a whole number from 1 to 3650";
    for (const PeriodOfPlay& p : taken) {
        if (p.name == name) return "a period of this name is set already; this line is skipped";
    }
    period = PeriodOfPlay{};
    period.name = name;
    period.days = n;
    return nullptr;
}

bool leavesFolder(std::string_view name) {
    if (name.starts_with('/')) return true;
    while (!name.empty()) {
        const size_t slash = std::min(name.find('/'), name.size());
        if (name.substr(0, slash) == "..") return true;
        // The last part has no slash after it, so the cut is held to what is left and the loop
        // ends.
        name.remove_prefix(std::min(slash + 1, name.size()));
    }
    return false;
}

namespace {

bool hostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

bool pathByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return std::string_view("\"'<>\\`{}|^?#").find(c) == std::string_view::npos;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool siteUrlValue(std::string_view value, std::string& url) {
    size_t schemeEnd = 0;
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (value.size() < scheme.size()) continue;
        bool same = true;
        for (size_t i = 0; i < scheme.size(); ++i)
            same = same && asciiLower(value[i]) == scheme[i];  // the scheme in either case
        if (same) schemeEnd = scheme.size();
    }
    if (schemeEnd == 0) return false;
    const std::string_view rest = value.substr(schemeEnd);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (host.empty() || host.front() == ':') return false;
    for (const char c : host)
        if (!hostByte(c)) return false;
    const std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    for (const char c : path)
        if (!pathByte(c)) return false;
    // Trimming stops at the end of the host: with a scheme of 7 bytes and a host of 4, at length
    // 11. A path of slashes alone goes away whole.
    std::string_view kept = value;
    while (kept.size() > schemeEnd + host.size() && kept.back() == '/') kept.remove_suffix(1);
    url.assign(kept);
    // Only the scheme is lowered; the case of a path can matter to the server.
    for (size_t i = 0; i < schemeEnd; ++i) url[i] = asciiLower(url[i]);
    return true;
}

}  // namespace zedo
