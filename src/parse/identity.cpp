// Player identity: ignore and alias settings.
#include "zedo/identity.h"

namespace zedo {

int NameRules::classify(std::string_view name) const {
    (void)name;
    return kOwn;  // filled in with the settings
}

void NameRules::addIgnore(std::string_view pattern) { ignores_.emplace_back(pattern); }

bool NameRules::addAlias(std::string_view value, std::string& why) {
    (void)value;
    why = "not built yet";
    return false;
}

bool nameMatches(std::string_view pattern, std::string_view name) { return pattern == name; }

}  // namespace zedo
