// The post of the last day of play for the community's chat (discord.json):
// the body of a Discord webhook request, posted by cron after the run
// (docs/setup.md). One embed with a title, the site's link, a description,
// a field for each of the best three and the day's stamp, inside Discord's
// limits whatever the names hold; no one is mentioned (allowed_mentions).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "stats/day_results.h"

namespace zedo {

// Discord's limits, in characters.
inline constexpr size_t kPostContentMax = 2000;
inline constexpr size_t kEmbedTitleMax = 256;
inline constexpr size_t kEmbedDescriptionMax = 4096;
inline constexpr size_t kEmbedFieldsMax = 25;
inline constexpr size_t kFieldNameMax = 256;
inline constexpr size_t kFieldValueMax = 1024;
inline constexpr size_t kEmbedTotalMax = 6000;
// The most characters of a name in the post; a longer one is cut with "...".
inline constexpr size_t kPostNameMax = 64;

// Latin-1 text as chat text: control bytes as '?', each ASCII punctuation
// mark escaped with a backslash (no name can start markup or a link), cut at
// `most` characters of the name with "..." (never inside an escape).
std::string chatText(std::string_view latin1, size_t most = kPostNameMax);

// The post's JSON text (UTF-8, a line end after it) for the day `day` (the
// last of the log), with the site's address settings.siteUrl. Needs the
// feats (g.feats).
std::string discordPost(const pathSet& paths, const Settings& settings, const glblInfo& g, const DayResult& day);

}  // namespace zedo
