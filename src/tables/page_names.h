// The names of the pages that sit beside the pages of pagelist, made from
// the main page's names.
#pragma once

#include <string>

namespace zedo {

// `name` with `word` before its end `suffix` (added with it when the name
// does not end so): ("headers/ZedoStatsHead.html", "Map", "Head.html") ->
// "headers/ZedoStatsMapHead.html".
inline std::string namedLikeMain(const std::string& name, const char* word, const std::string& suffix) {
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return name + word + suffix;
    return name.substr(0, name.size() - suffix.size()) + word + suffix;
}

}  // namespace zedo
