// Splitting one frag line into its fields and resolving the damage-type,
// weapon and item names to their table numbers.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "zedo/parse.h"
#include "zedo/subs.h"
#include "zedo/tables.h"

namespace zedo {

namespace {

// Field texts remembered per table; beyond this many distinct texts a
// table's lookups are computed afresh, so a hostile log cannot grow it.
constexpr size_t kCacheMax = 4096;

constexpr int kSlashes = 14;
constexpr int kFields = 13;

template <size_t N>
int firstContained(const std::array<const char*, N>& names, std::string_view upperField) {
    std::string upperName;
    for (size_t i = 0; i < N; ++i) {
        upperName = upperCopy(names[i]);
        if (upperField.find(upperName) != std::string_view::npos) return static_cast<int>(i);
    }
    return -1;
}

// The positions of the first `max` slashes of the line; returns how many.
// The bytes are tested eight at a time.
int slashPositions(std::string_view line, size_t* out, int max) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr std::uint64_t pattern = ones * static_cast<unsigned char>('/');
    const char* const data = line.data();
    const size_t size = line.size();
    int count = 0;
    size_t i = 0;
    for (; i + 8 <= size && count < max; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t x = word ^ pattern;
        std::uint64_t hits = ~(((x & low7) + low7) | x) & ~low7;  // bit 7 of every matching byte
        while (hits && count < max) {
            out[count++] = i + static_cast<size_t>(__builtin_ctzll(hits) >> 3);
            hits &= hits - 1;
        }
    }
    for (; i < size && count < max; ++i) {
        if (data[i] == '/') out[count++] = i;
    }
    return count;
}

const char* const kErrNames[3] = {"Rip-Enviro-Err", "Rip-Weapon-Err", "Rip-Item-Err"};

// The field's table number; prints the unrecognised-name line for -1.
int resolveField(int table, std::string_view field, int n, FieldLookup& lookup) {
    const int number = lookup.find(table, field);
    if (number < 0) {
        const std::string upper = upperCopy(field);
        std::printf("%s: Line: %d Unrecognised <%.*s>\n", kErrNames[table], n, static_cast<int>(upper.size()),
                    upper.data());
    }
    return number;
}

}  // namespace

int lookupName(int table, std::string_view field) {
    const std::string upperField = upperCopy(field);
    switch (table) {
        case 0: return firstContained(envirolist, upperField);
        case 1: return firstContained(weaplist, upperField);
        case 2: return firstContained(itemlist, upperField);
        default: return -1;
    }
}

int FieldLookup::find(int table, std::string_view field) {
    if (table < 0 || table > 2) return -1;
    auto& cache = cache_[static_cast<size_t>(table)];
    const auto hit = cache.find(field);
    if (hit != cache.end()) return hit->second;
    const int number = lookupName(table, field);
    if (cache.size() < kCacheMax) cache.emplace(std::string(field), number);
    return number;
}

void ripLogline(std::string_view line, fragLine& fl, RipNames& names, int n, FieldLookup& lookup) {
    // Field k runs from just after slash k to the next slash (or the end).
    std::array<size_t, kSlashes + 1> slash{};
    const int found = slashPositions(line, slash.data(), kSlashes);
    std::array<std::string_view, kFields> field{};
    for (int k = 0; k < kFields && k < found; ++k) {
        const size_t begin = slash[static_cast<size_t>(k)] + 1;
        const size_t end = k + 1 < found ? slash[static_cast<size_t>(k) + 1] : line.size();
        field[static_cast<size_t>(k)] = line.substr(begin, end - begin);
    }
    static_assert(kFields == kSlashes - 1);

    const std::string_view stamp = field[0];
    fl.time = textToInt(stamp.substr(stamp.size() < 8 ? stamp.size() : 8));
    fl.date = textToInt(stamp.substr(0, 8));
    names.map = field[1];
    names.victim = field[2];
    names.killer = field[3];
    fl.dmgType = resolveField(0, field[4], n, lookup);
    fl.victimWeap = resolveField(1, field[5], n, lookup);
    fl.killerWeap = resolveField(1, field[6], n, lookup);
    fl.victimAlt = textToInt(field[7]);
    fl.killerAlt = textToInt(field[8]);
    fl.num9 = textToInt(field[9]);
    fl.num10 = textToInt(field[10]);
    fl.victimItem = resolveField(2, field[11], n, lookup);
    fl.killerItem = resolveField(2, field[12], n, lookup);
}

}  // namespace zedo
