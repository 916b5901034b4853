// Splitting a frag line into its fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "model/log_format.h"
#include "model/records.h"

namespace zedo {

// The three names of a frag line, viewing the line's text.
struct RipNames {
    std::string_view map;
    std::string_view victim;
    std::string_view killer;
};

// Remembers the table number of damage-type, weapon and item field texts
// already seen, so that a repeated text costs one hash lookup.
class FieldLookup {
public:
    // table 0: envirolist, 1: weaplist, 2: itemlist. -1: not recognised.
    int find(int table, std::string_view field);

private:
    // The texts met lately, in a small table indexed by a hash of the text:
    // a text of at most 32 bytes kept as four words that hold all its bytes.
    struct Recent {
        std::array<std::uint64_t, 4> key{};
        std::uint32_t size = UINT32_MAX;  // (no text)
        int number = -1;
    };
    static constexpr size_t kRecent = 256;
    int remembered(int table, std::string_view field);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::array<std::array<Recent, kRecent>, 3> recent_{};
    std::array<std::unordered_map<std::string, int, Hash, std::equal_to<>>, 3> cache_;
};

// The number of the first table entry whose upper-cased name occurs in the
// upper-cased field, or -1.
int lookupName(int table, std::string_view field);

// The unrecognised field names of one frag line, in field order: the table
// (0 envirolist, 1 weaplist, 2 itemlist) and the field's text as in the line.
struct RipErrors {
    int count = 0;
    std::array<std::pair<int, std::string_view>, 5> entries{};
};

// Splits an accepted frag line (the tag present, exactly 14 slashes) into
// `fl` and `names`. The Rip-*-Err lines (frag line number n) are printed, or
// kept in `errors` when it is given.
void ripLogline(std::string_view line, fragLine& fl, RipNames& names, int n, FieldLookup& lookup,
                RipErrors* errors = nullptr);
// The same for a line whose first 14 slash positions are already known.
void ripLogline(std::string_view line, const std::uint32_t (&slashes)[kFragSlashes], fragLine& fl, RipNames& names,
                int n, FieldLookup& lookup, RipErrors* errors = nullptr);

}  // namespace zedo
