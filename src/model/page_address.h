// The player pages named after the players ("set PlayerPages byname"): the
// readable name made from a player's name, and the book of the names given,
// which settles two players whose names give the same readable name so that
// a name, once given, stays with its player.
//
// The readable name: ASCII letters in lower case and digits kept; the Latin-1
// letters (and the same letters written in UTF-8) as their plain letters
// ("\xc9" e, "\xdf" ss, "\xe6" ae, "\xfe" th); every other byte a dash, a run of
// them one dash, none at either end; at most kReadableMax bytes. A name with
// no letter or digit gets "_" and the hash of the name; a longer one is cut
// and gets the hash after it. A name whose readable name another player holds
// gets the hash after the readable name. The hash is FNV-1a (32 bits) of the
// name with a-z in upper case (the way names are told apart), as eight
// lower-case hexadecimal digits. A page's name is the player base, a dash,
// this name and ".html": only a-z, 0-9, '-' and '_', so no slash, no dot, and
// nothing a URL or a file system changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zedo {

// The longest readable name, the hash of a long name included.
inline constexpr size_t kReadableMax = 40;

// The hash of a name as its page names use it: eight hexadecimal digits.
std::string pageNameHash(std::string_view name);
// The readable name of a player's name, before any clash is settled.
std::string readablePageName(std::string_view name);

// The names given to the players' pages: each player (by the name in upper
// case) to the name of its page after the player base and its dash ("john"). A name once
// given is never given to another player.
class PageNameBook {
public:
    // The page name of the player `name`: the one given before, or a new one
    // (its readable name, else with the hash, else with "_2", "_3", ...).
    // The reference holds until the next name is given.
    const std::string& give(std::string_view name);
    // Takes a name given before (as an archive kept it); false when the player
    // or the page name is in the book already (a damaged table).
    bool restore(std::string_view key, std::string_view page);
    // Every name given, in the order given: (the player's name in upper case,
    // the page name).
    const std::vector<std::pair<std::string, std::string>>& given() const { return given_; }
    // The names given since the book was made or restored.
    size_t newSince() const { return given_.size() - restored_; }

private:
    std::vector<std::pair<std::string, std::string>> given_;
    std::unordered_map<std::string, size_t> byPlayer_;  // upper-case name -> entry of given_
    std::unordered_set<std::string> pages_;
    size_t restored_ = 0;
};

// The page names of the players `names` (by player number), from `book`,
// which gets the names new to it; one look-up per player.
std::vector<std::string> playerPageNames(const std::vector<std::string>& names, PageNameBook& book);

}  // namespace zedo
