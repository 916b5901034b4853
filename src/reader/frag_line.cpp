// Splitting one frag line into its fields and resolving the damage-type,
// weapon and item names to their table numbers.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "base/diag.h"
#include "base/strings.h"
#include "model/log_format.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "reader/frag_line.h"

namespace zedo {

namespace {

// Field texts remembered per table; beyond this many distinct texts a
// table's lookups are computed afresh, so a hostile log cannot grow it.
constexpr size_t kCacheMax = 4096;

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
int slashPositions(std::string_view line, std::uint32_t* out, int max) {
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
            out[count++] = static_cast<std::uint32_t>(i + static_cast<size_t>(__builtin_ctzll(hits) >> 3));
            hits &= hits - 1;
        }
    }
    for (; i < size && count < max; ++i) {
        if (data[i] == '/') out[count++] = static_cast<std::uint32_t>(i);
    }
    return count;
}

// The field's table number; prints the unrecognised-name line for -1.
// Kept in `errors`, or printed (the field's text upper-cased) without it.
[[gnu::noinline, gnu::cold]] void reportUnrecognised(int table, std::string_view field, int n, RipErrors* errors) {
    if (errors) {
        if (errors->count < static_cast<int>(errors->entries.size())) {
            errors->entries[static_cast<size_t>(errors->count++)] = {table, field};
        }
        return;
    }
    std::printf("%s: Line: %d Unrecognised <", kRipNames[static_cast<size_t>(table)], n);
    echoText(upperCopy(field));
    std::fputs(">\n", stdout);
}

[[gnu::always_inline]] inline int resolveField(int table, std::string_view field, int n, FieldLookup& lookup,
                                               RipErrors* errors) {
    const int number = lookup.find(table, field);
    if (number < 0) reportUnrecognised(table, field, n, errors);
    return number;
}

using bytes::load32;
using bytes::load64;
using bytes::loadTail;

using bytes::kShortText;
using bytes::sameWords;
using bytes::Words;

// The slot of a short text in the table of recent texts.
size_t recentSlot(const Words& k, size_t n, size_t slots) {
    return static_cast<size_t>(bytes::recentHash(k, n) >> 56) & (slots - 1);
}

// The digits of an all-digit text of at most 9 characters, or -1.
int smallNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) return -1;
    int value = 0;
    for (const char c : text) {
        const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
        if (d > 9) return -1;
        value = value * 10 + static_cast<int>(d);
    }
    return value;
}

int number(std::string_view text) {
    const int quick = smallNumber(text);
    return quick >= 0 ? quick : textToInt(text);
}

// Eight ASCII digits to their value, or -1 if any byte is not a digit.
std::int64_t eightDigits(const char* p) {
    std::uint64_t v = load64(p);
    const std::uint64_t digits = v - 0x3030303030303030ULL;
    // every byte 0..9: no byte below '0' (borrow) and none above '9'
    if (((v & 0xf0f0f0f0f0f0f0f0ULL) != 0x3030303030303030ULL) ||
        (((digits + 0x7676767676767676ULL) & 0x8080808080808080ULL) != 0)) {
        return -1;
    }
    v = digits;
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(v));
}

// The stamp field: the date from its first 8 characters, the time from the
// rest. A stamp of 14 digits is read directly.
void readStamp(std::string_view stamp, fragLine& fl) {
    if (stamp.size() == 14) {
        const std::int64_t date = eightDigits(stamp.data());
        const int time = smallNumber(stamp.substr(8));
        if (date >= 0 && time >= 0) {
            fl.date = static_cast<std::int32_t>(date);
            fl.time = time;
            return;
        }
    }
    fl.time = textToInt(stamp.substr(stamp.size() < 8 ? stamp.size() : 8));
    fl.date = textToInt(stamp.substr(0, 8));
}

void ripFields(const std::array<std::string_view, kFragFields>& field, fragLine& fl, RipNames& names, int n,
               FieldLookup& lookup, RipErrors* errors) {
    readStamp(field[0], fl);
    names.map = field[1];
    names.victim = field[2];
    names.killer = field[3];
    fl.dmgType = static_cast<int8_t>(resolveField(0, field[4], n, lookup, errors));
    fl.victimWeap = static_cast<int8_t>(resolveField(1, field[5], n, lookup, errors));
    fl.killerWeap = static_cast<int8_t>(resolveField(1, field[6], n, lookup, errors));
    fl.victimAlt = number(field[7]) != 0;
    fl.killerAlt = number(field[8]) != 0;
    // Fields 9 and 10 are read by nothing; the items only for their
    // messages, so a second item written as the first is not looked up again.
    const int item = resolveField(2, field[11], n, lookup, errors);
    if (field[12] != field[11]) {
        resolveField(2, field[12], n, lookup, errors);
    } else if (item < 0) {
        reportUnrecognised(2, field[12], n, errors);
    }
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

int FieldLookup::remembered(int table, std::string_view field) {
    auto& cache = cache_[static_cast<size_t>(table)];
    const auto hit = cache.find(field);
    if (hit != cache.end()) return hit->second;
    const int number = lookupName(table, field);
    if (cache.size() < kCacheMax) cache.emplace(std::string(field), number);
    return number;
}

int FieldLookup::find(int table, std::string_view field) {
    if (table < 0 || table > 2) return -1;
    if (field.size() > kShortText) return remembered(table, field);
    static_assert(kRecent <= 256);
    const Words key = bytes::wordsOf(field.data(), field.size());
    Recent& r = recent_[static_cast<size_t>(table)][recentSlot(key, field.size(), kRecent)];
    if (r.size == field.size() && sameWords(r.key, key)) return r.number;
    const int number = remembered(table, field);
    r = {key, static_cast<std::uint32_t>(field.size()), number};
    return number;
}

void ripLogline(std::string_view line, fragLine& fl, RipNames& names, int n, FieldLookup& lookup, RipErrors* errors) {
    // Field k runs from just after slash k to the next slash (or the end).
    std::uint32_t slash[kFragSlashes]{};
    const int found = slashPositions(line, slash, kFragSlashes);
    if (found == kFragSlashes) {
        ripLogline(line, slash, fl, names, n, lookup, errors);
        return;
    }
    std::array<std::string_view, kFragFields> field{};
    for (int k = 0; k < kFragFields && k < found; ++k) {
        const size_t begin = slash[k] + 1;
        const size_t end = k + 1 < found ? slash[k + 1] : line.size();
        field[static_cast<size_t>(k)] = line.substr(begin, end - begin);
    }
    ripFields(field, fl, names, n, lookup, errors);
}

void ripLogline(std::string_view line, const std::uint32_t (&slash)[kFragSlashes], fragLine& fl, RipNames& names, int n,
                FieldLookup& lookup, RipErrors* errors) {
    std::array<std::string_view, kFragFields> field;
    for (size_t k = 0; k < kFragFields; ++k) {
        field[k] = std::string_view(line.data() + slash[k] + 1, slash[k + 1] - slash[k] - 1);
    }
    ripFields(field, fl, names, n, lookup, errors);
}

}  // namespace zedo
