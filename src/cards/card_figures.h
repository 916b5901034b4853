// What a player card shows: the player's figures as the site has them, and
// the hash of everything a card is drawn from, so that a card whose figures
// did not change is not drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

// The card's sizes: the picture that chats and social sites show beside a
// link, and the forum signature.
inline constexpr int kCardWidth = 1200;
inline constexpr int kCardHeight = 630;
inline constexpr int kSignatureWidth = 468;
inline constexpr int kSignatureHeight = 60;

// The most points of the rating's curve a card draws (the last days played).
inline constexpr int kCurvePoints = 60;

struct CardFigures {
    std::string name;       // Latin-1, as the log has it
    std::string siteTitle;  // Latin-1
    int place = 0;          // the rating's place (1 = best), else the place by activity; 0: none
    int placeOf = 0;        // the players that place is among
    bool rated = false;     // the site shows the rating
    double rating = 0.0;
    bool provisional = false;
    int frags = 0;
    double netto = 0.0;
    int bestSpree = 0;
    std::vector<double> curve;  // the rating after each of the last days played (else the net frags summed by day)
};

// The figures of the card of `player` (a record of the player array).
CardFigures cardFiguresOf(const glblInfo& g, const Settings& settings, const plyrInfo& player);

// The one-line summary of the figures, Latin-1, for a page's description:
// "Place 3 of 120 - rating 1623 - 512 frags - netto 12.3% - best spree 14".
std::string cardSummary(const CardFigures& f);

// A hash of everything the card and the signature are drawn from (the
// figures, as shown, and the drawing's version).
uint64_t cardHash(const CardFigures& f);

// The names of a player's card and signature beside their page: the page's
// name with "-card.png" or "-sig.png" for ".html".
std::string cardName(const std::string& pageName);
std::string signatureName(const std::string& pageName);

}  // namespace zedo
