// The figures of a player card.
#include "cards/card_figures.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cmath>
#include <cstdio>
#include <string_view>

#include "config/config.h"
#include "stats/rating.h"

namespace zedo {

namespace {

// Raised whenever the drawing changes, so that every card is drawn again.
constexpr int kDrawingVersion = 1;

// The size test comes first because the subtraction would wrap around for a name shorter than the
// suffix. A name without the suffix comes back unchanged.
std::string withoutHtml(const std::string& pageName) {
    constexpr std::string_view kHtml = ".html";
    if (pageName.size() >= kHtml.size() && pageName.compare(pageName.size() - kHtml.size(), kHtml.size(), kHtml) == 0)
        return pageName.substr(0, pageName.size() - kHtml.size());
    return pageName;
}

// The text of one printf conversion list, of whatever length.
template <class... Args>
std::string printed(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

CardFigures cardFiguresOf(const glblInfo& g, const Settings& settings, const plyrInfo& player) {
    CardFigures f;
    f.name = player.name;
    f.siteTitle = std::string(siteTitle(settings));
    f.frags = player.fragSum;
    f.netto = player.netto;
    const size_t n = static_cast<size_t>(player.index);
    // A negative index becomes a huge number in the cast, so this test and the one for the ratings
    // refuse it as well. The place by activity set here is overwritten below when the player has a
    // rating.
    if (n < g.feats.players.size()) {
        f.bestSpree = g.feats.players[n].bestSpree;
        f.place = g.feats.players[n].activityPlace;
        f.placeOf = g.plCount;
    }
    const Ratings* ratings = g.ratings.get();
    if (ratings && n < ratings->players.size()) {
        const PlayerRating& r = ratings->players[n];
        f.rated = true;
        f.rating = r.r;
        f.provisional = r.provisional();
        f.place = r.place;
        f.placeOf = static_cast<int>(ratings->players.size());
        // Skips all but the newest points: with 75 entries and a limit of 60, the curve starts at
        // entry 15.
        const size_t from = r.history.size() > kCurvePoints ? r.history.size() - kCurvePoints : 0;
        for (size_t i = from; i < r.history.size(); ++i) f.curve.push_back(r.history[i].r);
    } else {
        const std::vector<PlayerDay>& perDay = perDayOf(player);
        const size_t from = perDay.size() > kCurvePoints ? perDay.size() - kCurvePoints : 0;
        double sum = 0.0;
        // The sum runs over all days although only the last ones are kept, so the curve starts at
        // the player's true total and not at zero.
        for (size_t i = 0; i < perDay.size(); ++i) {
            sum += perDay[i].net();
            if (i >= from) f.curve.push_back(sum);
        }
    }
    return f;
}

std::string cardSummary(const CardFigures& f) {
    std::string s;
    if (f.place > 0) s += printed("Place %d of %d - ", f.place, f.placeOf);
    if (f.rated) s += printed("rating %.0f%s - ", f.rating, f.provisional ? " (provisional)" : "");
    s += printed("%d frags - netto %.1f%% - best spree %d", f.frags, f.netto, f.bestSpree);
    return s;
}

uint64_t cardHash(const CardFigures& f) {
    std::string in = std::to_string(kDrawingVersion);
    // Each part is preceded by its length, so different parts cannot run together into the same
    // input: "ab", "c" gives "2:ab1:c", while "a", "bc" gives "1:a2:bc".
    auto add = [&](std::string_view part) {
        in += std::to_string(part.size());
        in += ':';
        in += part;
    };
    add(f.name);
    add(f.siteTitle);
    // The figures enter as rounded text, so a rating that moves from 1623.1 to 1623.3 leaves this
    // part the same. The summary also names the number of players, so a change in that alone
    // redraws the card of a player with a place.
    add(cardSummary(f));
    for (const double v : f.curve) add(printed("%.1f", v));  // the curve as drawn: a tenth is below a pixel
    return XXH3_64bits(in.data(), in.size());
}

std::string cardName(const std::string& pageName) { return withoutHtml(pageName) + "-card.png"; }

std::string signatureName(const std::string& pageName) { return withoutHtml(pageName) + "-sig.png"; }

}  // namespace zedo
