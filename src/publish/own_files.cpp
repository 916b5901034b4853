// The list of the site's own files, written and read. What is read is
// checked as if it came from anyone: the list is a file in a folder that
// others may write, and what it names may be removed.
#include "publish/own_files.h"

#include <algorithm>

#include "base/percent_encoding.h"
#include "publish/journal.h"

namespace zedo {

namespace {

constexpr const char* kHeader = "zedostats files 1";
constexpr size_t kMostName = 4096;

bool plainByte(unsigned char c) { return c > ' ' && c <= '~' && c != '%'; }

}  // namespace

bool isSiteFileName(std::string_view name) {
    if (name.empty() || name.size() > kMostName) return false;
    while (true) {
        const size_t slash = name.find('/');
        if (!isPageName(name.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

std::string siteFileName(const std::string& siteKey, const std::string& file) {
    if (!file.starts_with(siteKey)) return "";
    std::string name = file.substr(siteKey.size());
    while (name.starts_with("./")) name.erase(0, 2);
    return isSiteFileName(name) ? name : "";
}

std::string ownFilesText(const std::string& site, std::vector<std::string> names) {
    if (!std::is_sorted(names.begin(), names.end())) std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string text = std::string(kHeader) + "\n";
    text += "of " + percentEncode(site, plainByte) + "\n";
    for (const std::string& name : names) text += percentEncode(name, plainByte) + "\n";
    text += "end\n";
    return text;
}

bool parseOwnFiles(std::string_view text, std::string& site, std::vector<std::string>& names) {
    names.clear();
    site.clear();
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;  // every line ends with a line end
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 3 || lines.front() != kHeader || lines.back() != "end" || !lines[1].starts_with("of ") ||
        !percentDecode(lines[1].substr(3), plainByte, site))
        return false;
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        std::string name;
        if (!percentDecode(lines[i], plainByte, name)) return false;
        if (isSiteFileName(name)) names.push_back(std::move(name));
    }
    return true;
}

}  // namespace zedo
