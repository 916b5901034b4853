// The rating's history as data.
#include "site/rating_json.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/json_text.h"
#include "site/stats_json.h"
#include "stats/ordered_blocks.h"
#include "stats/rating.h"

namespace zedo {

// Builds JSON text by appending to strings, with every rating figure going through one number
// formatter. The history writer first puts the players into a table by player number, then formats
// that table in blocks that may run on several threads. Each block fills its own string and only
// reads the shared table, so the pieces join in player order between a head and a closing piece.
void appendFixed(std::string& out, double value, int decimals) {
    const size_t at = out.size();
    // room for any rating; the widest double in fixed notation has 309
    // digits before the point
    for (const size_t room : {size_t{32}, size_t{320}}) {
        out.resize(at + room + static_cast<size_t>(decimals));
        const auto r =
            std::to_chars(out.data() + at, out.data() + out.size(), value, std::chars_format::fixed, decimals);
        if (r.ec == std::errc()) {
            // Cuts off the unused room: 1500.25 with 2 places first grows the text by 34
            // characters, and 7 of them stay.
            out.resize(static_cast<size_t>(r.ptr - out.data()));
            return;
        }
    }
    // Neither room was enough, so the text gets back its old length and nothing is appended.
    out.resize(at);
}

void appendRatingObject(std::string& out, const PlayerRating& r) {
    out += "{\"r\":";
    appendFixed(out, r.r, 2);
    out += ",\"rd\":";
    appendFixed(out, r.rd, 2);
    out += ",\"sigma\":";
    appendFixed(out, r.sigma, 6);
    out += ",\"place\":" + std::to_string(r.place) + ",\"games\":" + std::to_string(r.games) + ",\"day_change\":";
    appendFixed(out, r.dayChange, 2);
    out += ",\"week_change\":";
    appendFixed(out, r.weekChange, 2);
    out += '}';
}

void writeRatingHistory(const glblInfo& g, const PlayerList& players, const std::function<void(std::string_view)>& emit,
                        int threads) {
    const Ratings* ratings = g.ratings.get();
    std::string head = "{\"schema\":\"zedostats/rating-history\",\"schema_version\":1,\"last_day\":";
    if (ratings && ratings->periods > 0) {
        head += '"' + dayText(ratings->lastDay) + '"';
    } else {
        head += "null";
    }
    head += ",\"players\":[";
    emit(head);
    // Without ratings this is 0, so no block runs and `ratings` is not dereferenced below; the
    // text is still complete, with an empty list.
    const size_t n = ratings ? ratings->players.size() : 0;
    // A slot stays null when no listed player has that number, and the loops below skip it.
    std::vector<const plyrInfo*> numbered(n, nullptr);
    for (const plyrInfo* p : players) {
        if (p && p->index >= 0 && static_cast<size_t>(p->index) < n) numbered[static_cast<size_t>(p->index)] = p;
    }
    // the first player listed: the one without the comma before it
    size_t first = 0;
    while (first < n && (!numbered[first] || isHiddenPlayer(g, static_cast<int>(first)))) ++first;
    constexpr size_t kBlock = 512;  // players
    auto format = [&](size_t block, std::string& out) {
        StampTexts days;  // the days of play, each written once
        const size_t end = std::min(n, (block + 1) * kBlock);
        for (size_t i = block * kBlock; i < end; ++i) {
            if (!numbered[i] || isHiddenPlayer(g, static_cast<int>(i))) continue;
            // The comma comes before an entry, not after it, so a block need not know whether a
            // later block still lists anyone.
            out += i == first ? "\n{\"name\":" : ",\n{\"name\":";
            appendJsonString(out, numbered[i]->name, JsonStringForm::kUtf8);
            out += ",\"days\":[";
            bool firstDay = true;
            for (const RatingPoint& point : ratings->players[i].history) {
                out += firstDay ? "[\"" : ",[\"";
                firstDay = false;
                days.appendDay(out, point.day);
                out += "\",";
                appendFixed(out, point.r, 2);
                out += ',';
                appendFixed(out, point.rd, 2);
                out += ']';
            }
            out += "]}";
        }
    };
    // The division rounds up: 1000 players give 2 blocks, the second holding 512 to 999.
    stats::writeBlocksInOrder((n + kBlock - 1) / kBlock, threads, format, emit);
    emit("\n]}");
}

}  // namespace zedo
