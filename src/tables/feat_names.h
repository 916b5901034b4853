// The names the feat tables and the statistics data give the records and
// awards, and the texts the feat tables share.
#pragma once

#include <cstdint>
#include <string>

#include "model/records.h"

namespace zedo {

// The four records, in the order the records table shows them.
enum class RecordKind : int { kBestSpree = 0, kBestMulti = 1, kPeriodKills = 2, kDayKills = 3 };
inline constexpr int kRecordKinds = 4;

// The record of `kind` in `f`.
const FeatRecord& recordOf(const Feats& f, RecordKind kind);
// The record's title as the table shows it ("Best spree").
const char* recordTitle(RecordKind kind);
// The record's name in the statistics data ("best_spree").
const char* recordId(RecordKind kind);
// The award's title as the table shows it, with its weapon's name where it
// has one ("Most frags with Flak Cannon").
std::string awardTitle(const Award& a);
// The award's name in the statistics data ("most_frags").
const char* awardId(AwardKind kind);
// The link of a player's page, full or compact, relative to the main pages
// ("" when the player has none).
std::string featPlayerLink(const pathSet& paths, const glblInfo& g, int player);
// A player's name, escaped, as a link to their page where they have one.
std::string featPlayerNameHtml(const pathSet& paths, const glblInfo& g, int player);
// A number in the printf format `fmt` (one double conversion).
std::string featNumber(const char* fmt, double value);
// A stamp as the feat tables show it: "YYYY-MM-DD HH:MM:SS".
std::string featStampText(int32_t date, int32_t time);

}  // namespace zedo
