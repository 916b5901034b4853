// Drawing the player cards with cairo.
#include "cards/card_draw.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "base/json_text.h"
#include "cards/card_png.h"

namespace zedo {

namespace {

// The colours of the shipped design (headers/zedostats.css).
struct Colour {
    // Each channel runs from 0 to 1, the range cairo takes.
    double r, g, b;
};
constexpr Colour rgb(unsigned v) { return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0}; }
constexpr Colour kBackground = rgb(0x140a10);
constexpr Colour kBand = rgb(0x3a1029);
constexpr Colour kFrame = rgb(0x581c3e);
constexpr Colour kPanel = rgb(0x1e0e18);
constexpr Colour kText = rgb(0xe8dccb);
constexpr Colour kMuted = rgb(0xb8a898);
constexpr Colour kAccent = rgb(0xff8000);
constexpr Colour kHighlight = rgb(0xffff00);

constexpr const char* kFont = "DejaVu Sans";

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The font stays set in the context until the next call, and textWidth and fitted measure with it,
// so it must be set before a text is fitted, not just before it is drawn.
void setFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// The advance is the distance to where the next text would start, so spaces at the end count,
// which the width of the ink would leave out.
double textWidth(cairo_t* cr, const std::string& utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    return e.x_advance;
}

// The start of `utf8` up to a whole character at or before `bytes`.
std::string_view wholeCharacters(std::string_view utf8, size_t bytes) {
    while (bytes > 0 && bytes < utf8.size() && (static_cast<unsigned char>(utf8[bytes]) & 0xc0) == 0x80) --bytes;
    // A byte of the form 10xxxxxx continues a character, so the loop has stepped back to the start
    // of one. For a single two-byte character, a cut at 1 moves to 0 and the result is empty.
    return utf8.substr(0, bytes);
}

// `utf8` cut with an ellipsis to at most `width` pixels in the current font.
std::string fitted(cairo_t* cr, const std::string& utf8, double width) {
    if (textWidth(cr, utf8) <= width) return utf8;
    // Binary search over the number of bytes kept: `low` is a length known to fit (0 at first, for
    // the ellipsis alone), and lengths above `high` are ruled out.
    size_t low = 0, high = utf8.size();
    // Returned when no longer cut fits, even if the ellipsis itself is wider than `width`.
    std::string best = "\u2026";
    while (low < high) {
        // Rounded up so that the search ends: with low = 0 and high = 1 this tries 1, whereas
        // rounding down would try 0 and `low = mid` would change nothing.
        const size_t mid = (low + high + 1) / 2;
        const std::string tried = std::string(wholeCharacters(utf8, mid)) + "\u2026";
        if (textWidth(cr, tried) <= width) {
            best = tried;
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return best;
}

// `y` is the baseline of the text, not its top edge.
void text(cairo_t* cr, double x, double y, const std::string& utf8) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8.c_str());
}

// The curve of `values` in the box (x, y, w, h), its lowest and highest
// values at the bottom and the top.
void curve(cairo_t* cr, const std::vector<double>& values, double x, double y, double w, double h, double line) {
    // Without values minmax_element returns the end iterator, which must not be read.
    if (values.empty()) return;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double span = *hi - *lo;
    // n points have n - 1 gaps between them, so the last point lands on the right edge; a single
    // point is centred instead.
    const double step = values.size() > 1 ? w / static_cast<double>(values.size() - 1) : 0.0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double px = values.size() > 1 ? x + step * static_cast<double>(i) : x + w / 2;
        // y grows downward, so the highest value gets the smallest y. In the card's box (y = 436,
        // h = 124) the lowest value is at 560, the highest at 436 and a flat curve at 498; the
        // test also keeps a zero span from being a divisor.
        const double py = *hi > *lo ? y + h - (values[i] - *lo) / span * h : y + h / 2;  // a flat curve in the middle
        if (i == 0) {
            cairo_move_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
    }
    // A path that only moves leaves no mark. This tiny segment, with the round caps set below,
    // shows as a dot as wide as the line.
    if (values.size() == 1) cairo_rel_line_to(cr, 0.1, 0);
    setColour(cr, kAccent);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

std::string pngOf(cairo_surface_t* surface, uint64_t hash) {
    // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
    // directly.
    cairo_surface_flush(surface);
    // An error in the surface yields an empty string, which PlayerCards reports instead of staging
    // a file.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return {};
    return encodeCardPng(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                         cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), hash);
}

std::string printedNumber(const char* format, double v) {
    // The first call only measures. The buffer then has one byte more for the terminating zero,
    // which the resize drops again; a formatting error (negative n) ends as an empty string.
    const int n = std::snprintf(nullptr, 0, format, v);
    std::string s(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(s.data(), s.size(), format, v);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

// A figure of the card: its label above, its value below, in a column
// `width` pixels wide.
void figure(cairo_t* cr, double x, double y, double width, const char* label, const std::string& value,
            const Colour& colour) {
    setFont(cr, 24, false);
    setColour(cr, kMuted);
    text(cr, x, y, label);
    setFont(cr, 52, true);
    setColour(cr, colour);
    // The value's baseline is 58 pixels below the label's, and 24 pixels of the column stay free
    // as a gap: in a column of 230 the value is cut at 206. The bold font must already be set,
    // since fitted measures with it.
    text(cr, x, y + 58, fitted(cr, value, width - 24));
}

std::string ratingText(const CardFigures& f) {
    // The question mark tells a provisional rating from a settled one, such as "1623?" against
    // "1623".
    return f.rated ? printedNumber("%.0f", f.rating) + (f.provisional ? "?" : "") : "-";
}

std::string placeText(const CardFigures& f) {
    if (f.place <= 0) return "-";
    std::string text = "#";
    text += std::to_string(f.place);
    return text;
}

}  // namespace

std::string drawableText(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto u = static_cast<unsigned char>(c);
        // A zero byte is replaced here too, so it cannot end the text early when cairo is handed a
        // C string.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0)) {
            out += "\uFFFD";
        } else {
            out += latin1ToUtf8(std::string_view(&c, 1));
        }
    }
    return out;
}

std::string drawCard(const CardFigures& f, uint64_t hash) {
    // Declared before the context, so it is destroyed after the context that draws on it.
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCardWidth, kCardHeight),
                          cairo_surface_destroy);
    const Context context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    // Cairo returns an object in an error state rather than null, and a context made for a failed
    // surface carries that error, so this one test covers both.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};

    setColour(cr, kBackground);
    cairo_paint(cr);
    // The gradient ends in the background colour at y = 230, so the band has no visible lower
    // edge.
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 230);
    cairo_pattern_add_color_stop_rgb(band, 0, kBand.r, kBand.g, kBand.b);
    cairo_pattern_add_color_stop_rgb(band, 1, kBackground.r, kBackground.g, kBackground.b);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 0, kCardWidth, 230);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern; this gives up ours.
    cairo_pattern_destroy(band);
    setColour(cr, kFrame);
    cairo_set_line_width(cr, 8);
    // A stroke is centred on its path: 8 pixels wide and 4 from the edge, it covers exactly the
    // outer 8 pixels. It comes after the band, which would otherwise paint over its top.
    cairo_rectangle(cr, 4, 4, kCardWidth - 8, kCardHeight - 8);
    cairo_stroke(cr);

    setFont(cr, 30, false);
    setColour(cr, kMuted);
    text(cr, 60, 80, fitted(cr, drawableText(f.siteTitle), 1080));
    setFont(cr, 80, true);
    setColour(cr, kHighlight);
    text(cr, 60, 185, fitted(cr, drawableText(f.name), 1080));

    // The five columns adjoin, each x being the last x plus its width (60 + 230 = 290), up to
    // 1160.
    figure(cr, 60, 270, 230, "Rating", ratingText(f), kAccent);
    figure(cr, 290, 270, 230, "Place", placeText(f), kText);
    figure(cr, 520, 270, 230, "Frags", std::to_string(f.frags), kText);
    figure(cr, 750, 270, 250, "Netto", printedNumber("%.1f%%", f.netto), kText);
    figure(cr, 1000, 270, 160, "Spree", std::to_string(f.bestSpree), kText);

    setColour(cr, kPanel);
    cairo_rectangle(cr, 60, 390, 1080, 190);
    cairo_fill(cr);
    setFont(cr, 20, false);
    setColour(cr, kMuted);
    text(cr, 76, 418, f.rated ? "Rating by day of play" : "Net frags by day of play");
    // The box ends at x = 1110 and y = 560, inside the panel's 1140 and 580, which leaves room for
    // the 5-pixel line and its round ends.
    curve(cr, f.curve, 90, 436, 1020, 124, 5);
    return pngOf(surface.get(), hash);
}

std::string drawSignature(const CardFigures& f, uint64_t hash) {
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSignatureWidth, kSignatureHeight),
                          cairo_surface_destroy);
    const Context context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};

    setColour(cr, kBackground);
    cairo_paint(cr);
    setColour(cr, kFrame);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, kSignatureWidth - 2, kSignatureHeight - 2);
    cairo_stroke(cr);

    setFont(cr, 20, true);
    setColour(cr, kHighlight);
    // From x = 10 the name ends by 310 and the lines below by 330, short of the curve's panel at
    // 338.
    text(cr, 10, 26, fitted(cr, drawableText(f.name), 300));
    setFont(cr, 12, false);
    setColour(cr, kText);
    const std::string figures = "Rating " + ratingText(f) + "  Place " + placeText(f) + "  " + std::to_string(f.frags) +
                                " frags  netto " + printedNumber("%.1f%%", f.netto);
    text(cr, 10, 44, fitted(cr, figures, 320));
    setFont(cr, 10, false);
    setColour(cr, kMuted);
    text(cr, 10, 56, fitted(cr, drawableText(f.siteTitle), 320));
    setColour(cr, kPanel);
    cairo_rectangle(cr, 338, 8, 120, 44);
    cairo_fill(cr);
    curve(cr, f.curve, 344, 12, 108, 36, 2);
    return pngOf(surface.get(), hash);
}

}  // namespace zedo
