// The pictures of a player: the card of 1200 x 630 pixels that chats and
// social sites show beside a link to the player's page, and the forum
// signature of 468 x 60, drawn with cairo in the colours of the shipped
// design, the text in DejaVu Sans (fontconfig's nearest font where that is
// missing). The names are drawn as text, nothing else: a control byte
// shows as a replacement mark, and a long name is cut with an ellipsis.
#pragma once

#include <cstdint>
#include <string>

#include "cards/card_figures.h"

namespace zedo {

// The PNG bytes of the card of `f`, with `hash` (cardHash) kept in it;
// empty when it could not be drawn.
std::string drawCard(const CardFigures& f, uint64_t hash);
// The PNG bytes of the signature of `f`, the same way.
std::string drawSignature(const CardFigures& f, uint64_t hash);

// Latin-1 text as the UTF-8 a card draws: control bytes (C0, DEL, C1) as
// U+FFFD.
std::string drawableText(const std::string& latin1);

}  // namespace zedo
