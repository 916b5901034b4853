// The settings of zo.cfg, in one table: each row gives a setting's keyword,
// the kind of its value, the range of a number, its default and the field it
// goes into. The keyword list, its size, the CfgSetting enum and every
// default are made from the table, so a new setting is one row (and its
// field and docs).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zedo {

// The most players with statistics pages that zo.cfg may ask for (MaxPlayers).
inline constexpr int kStatPlayersLimit = 100000;

// What a setting's value is and how it is taken.
enum class CfgKind {
    kText,    // the text as written (spaces around it dropped)
    kNumber,  // a number as the decimal text-to-integer conversion reads it (0 for none)
    kRange,   // a whole number from low to high; anything else is warned and the default holds
    kCount,   // a whole number from low to high; anything else is warned and the value before holds
    kPeriod,  // "NAME DAYS", on as many lines as wanted
    kIgnore,  // a name or a pattern to leave out, on as many lines as wanted
    kAlias,   // a player's names, on as many lines as wanted
    kHide,    // a name or a pattern of a player to show under no name, on as many lines as wanted
};

// The table: X(Name, keyword with its trailing space, kind, low, high,
// default as written in zo.cfg, record, field). The record is the one the
// value goes into (pathSet for the paths, Settings for the others); rows without a default ("") set
// nothing until zo.cfg does. Matched in this order.
#define ZEDO_CFG_SETTINGS(X)                                                                       \
    X(Path, "set path ", kText, 0, 0, "./", pathSet, path)                                         \
    X(Core, "set core ", kText, 0, 0, "ZedoStats", pathSet, core)                                  \
    X(Head, "set head ", kText, 0, 0, "ZedoStats", pathSet, head)                                  \
    X(Dir, "set dir ", kText, 0, 0, "headers/", pathSet, dir)                                      \
    X(NoOfDaysRanked, "set NoOfDaysRanked ", kNumber, 0, 0, "7", Settings, noOfDaysRanked)         \
    X(PlDir, "set pldir ", kText, 0, 0, "players/", pathSet, plDir)                                \
    X(MultiKillSeconds, "set MultiKillSeconds ", kRange, 1, 60, "3", Settings, multiKillSeconds)   \
    X(DayStartsAt, "set DayStartsAt ", kRange, 0, 23, "6", Settings, dayStartsAt)                  \
    X(Period, "set period ", kPeriod, 1, 3650, "", Settings, periods)                              \
    X(Title, "set title ", kText, 0, 0, "", Settings, siteTitle)                                   \
    X(MaxPlayers, "set MaxPlayers ", kCount, 1, kStatPlayersLimit, "90", Settings, maxStatPlayers) \
    X(Ignore, "set ignore ", kIgnore, 0, 0, "", Settings, nameRules)                               \
    X(Alias, "set alias ", kAlias, 0, 0, "", Settings, nameRules)                                  \
    X(Archive, "set archive ", kText, 0, 0, "", pathSet, archive)                                  \
    X(PlayerPages, "set PlayerPages ", kText, 0, 0, "numbered", Settings, playerPages)             \
    X(Precompress, "set precompress ", kText, 0, 0, "", Settings, precompress)                     \
    X(CompactPages, "set CompactPages ", kRange, 0, 1, "1", Settings, compactPages)                \
    X(Hide, "set hide ", kHide, 0, 0, "", Settings, hiddenNames)                                   \
    X(SiteUrl, "set siteurl ", kText, 0, 0, "", Settings, siteUrl)                                 \
    X(Cards, "set cards ", kText, 0, 0, "", Settings, cards)

// The settings by their row in the table.
enum CfgSetting : size_t {
#define ZEDO_CFG_ENUM(name, keyword, kind, low, high, fallback, record, field) kSet##name,
    ZEDO_CFG_SETTINGS(ZEDO_CFG_ENUM)
#undef ZEDO_CFG_ENUM
        kCfgSettingCount
};

// One row of the table, but for where its value goes.
struct CfgSettingRow {
    std::string_view keyword;  // with its trailing space
    CfgKind kind;
    int low, high;              // the range of a kRange or kCount number
    std::string_view fallback;  // the default, as written in zo.cfg; empty: none
};

inline constexpr std::array<CfgSettingRow, kCfgSettingCount> kCfgSettings = {{
#define ZEDO_CFG_ROW(name, keyword, kind, low, high, fallback, record, field) \
    {keyword, CfgKind::kind, low, high, fallback},
    ZEDO_CFG_SETTINGS(ZEDO_CFG_ROW)
#undef ZEDO_CFG_ROW
}};

// The default of a number setting, read from its row.
constexpr int cfgDefaultNumber(CfgSetting setting) {
    int n = 0;
    for (const char c : kCfgSettings[setting].fallback) n = n * 10 + (c - '0');
    return n;
}

}  // namespace zedo
