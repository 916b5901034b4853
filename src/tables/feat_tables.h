// The tables of the feats (the player card, the records, the awards) and the
// names the tables and the statistics data give the records and awards.
#pragma once

#include <cstdio>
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
// The link of a player's page relative to the main pages ("" when the player
// has none).
std::string featPlayerLink(const pathSet& paths, const glblInfo& g, int player);
// A number in the printf format `fmt` (one double conversion).
std::string featNumber(const char* fmt, double value);
// A stamp as the feat tables show it: "YYYY-MM-DD HH:MM:SS".
std::string featStampText(int32_t date, int32_t time);

// The card of the player at curPlayer: ranking and activity places, frags,
// deaths, suicides, netto, favourite weapon, nemesis, favourite victim,
// spree, multi-kill, first bloods and the days played.
void PlayerCard(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players, int curPlayer);
// The records of the server: player, figure, map and time of each.
void TableRecords(std::FILE* out, const pathSet& paths, const glblInfo& g);
// The awards: one row each, with its winner and figure.
void TableAwards(std::FILE* out, const pathSet& paths, const glblInfo& g);

}  // namespace zedo
