// The names of the records and awards, player links and stamps of the feat
// tables.
#include "tables/feat_names.h"

#include <cstdio>
#include <string>

#include "base/dates.h"
#include "base/strings.h"
#include "model/vocabulary.h"

namespace zedo {

// Maps each record, award and player index to the text that the feat tables and the statistics
// data print. Titles are for readers and ids for the data, so the two switches of a kind must be
// kept in step when a kind is added. The last kind leaves each switch by break and is answered
// after it, which also gives any value outside the enum a defined result. A player's name and link
// are looked up separately, so a name can appear without a link.
const FeatRecord& recordOf(const Feats& f, RecordKind kind) {
    switch (kind) {
        case RecordKind::kBestSpree: return f.bestSpree;
        case RecordKind::kBestMulti: return f.bestMulti;
        case RecordKind::kPeriodKills: return f.periodKills;
        case RecordKind::kDayKills: break;
    }
    return f.dayKills;
}

const char* recordTitle(RecordKind kind) {
    switch (kind) {
        case RecordKind::kBestSpree: return "Best spree";
        case RecordKind::kBestMulti: return "Best multi-kill";
        case RecordKind::kPeriodKills: return "Most kills in one map";
        case RecordKind::kDayKills: break;
    }
    return "Most kills in one day";
}

const char* recordId(RecordKind kind) {
    switch (kind) {
        case RecordKind::kBestSpree: return "best_spree";
        case RecordKind::kBestMulti: return "best_multi_kill";
        case RecordKind::kPeriodKills: return "most_kills_map";
        case RecordKind::kDayKills: break;
    }
    return "most_kills_day";
}

// Only kWeaponFrags reads the weapon, and an index outside the weapon slots prints "Most frags
// with ?" instead of reading past the list.
std::string awardTitle(const Award& a) {
    switch (a.kind) {
        case AwardKind::kMostFrags: return "Most frags";
        case AwardKind::kBestNetto: return "Best netto";
        case AwardKind::kWeaponFrags:
            return std::string("Most frags with ") +
                   (a.weapon >= 0 && a.weapon < kWeapSlots ? weaplist[static_cast<size_t>(a.weapon)] : "?");
        case AwardKind::kBestSpree: return "Best spree";
        case AwardKind::kBestMulti: return "Best multi-kill";
        case AwardKind::kFirstBloods: return "Most first bloods";
        case AwardKind::kSuicides: return "Most suicides";
        case AwardKind::kDeaths: break;
    }
    return "Most deaths";
}

// The weapon is not part of the id: awards for two different weapons both give
// "most_frags_with_weapon", so a reader of the data needs the weapon from elsewhere.
const char* awardId(AwardKind kind) {
    switch (kind) {
        case AwardKind::kMostFrags: return "most_frags";
        case AwardKind::kBestNetto: return "best_netto";
        case AwardKind::kWeaponFrags: return "most_frags_with_weapon";
        case AwardKind::kBestSpree: return "best_spree";
        case AwardKind::kBestMulti: return "best_multi_kill";
        case AwardKind::kFirstBloods: return "most_first_bloods";
        case AwardKind::kSuicides: return "most_suicides";
        case AwardKind::kDeaths: break;
    }
    return "most_deaths";
}

std::string featPlayerLink(const pathSet& paths, const glblInfo& g, int player) {
    if (player < 0 || static_cast<size_t>(player) >= g.feats.players.size()) return "";
    const PlayerFeats& pf = g.feats.players[static_cast<size_t>(player)];
    // Either kind of page is enough for a link, and both kinds take their name from the same base.
    if (!pf.hasPage && !pf.hasCompactPage) return "";
    return playerPageName(g, paths.plLinkBase, player);
}

std::string featPlayerNameHtml(const pathSet& paths, const glblInfo& g, int player) {
    // The name has its own bounds check, because plNames and feats.players are separate lists; an
    // index outside plNames gives an empty name.
    const std::string name =
        player >= 0 && static_cast<size_t>(player) < g.plNames.size() ? g.plNames[static_cast<size_t>(player)] : "";
    const std::string link = featPlayerLink(paths, g, player);
    if (link.empty()) return htmlEscape(name);
    return "<a href=\"" + htmlEscape(link) + "\">" + htmlEscape(name) + "</a>";
}

std::string featNumber(const char* fmt, double value) {
    // printed once into the string's own room when it fits (most numbers do)
    std::string text(15, '\0');
    // The size passed counts the terminator as well. snprintf returns the length the whole text
    // needs, even when it had to cut it: 12.34 under "%4.1f" returns 4, and the string is later
    // shortened from 15 to 4.
    const int size = std::snprintf(text.data(), text.size() + 1, fmt, value);
    if (size <= 0) return "";
    // A text of 15 characters still fits; one of 16 was cut, so the string grows to the exact
    // length and is printed again.
    if (static_cast<size_t>(size) > text.size()) {
        text.assign(static_cast<size_t>(size), '\0');
        std::snprintf(text.data(), text.size() + 1, fmt, value);
    }
    text.resize(static_cast<size_t>(size));
    return text;
}

std::string featStampText(int32_t date, int32_t time) {
    std::string text = isoStampText(date, time);
    // Only the first 'T', the one between date and time, becomes a space; a text without one is
    // returned unchanged.
    const size_t t = text.find('T');
    if (t != std::string::npos) text[t] = ' ';
    return text;
}

}  // namespace zedo
