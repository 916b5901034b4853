#include "cards/card_draw.h"

#include <cairo/cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>

#include "cards/card_figures.h"
#include "cards/card_png.h"
#include "test_util.h"

namespace {

struct Decoded {
    cairo_status_t status = CAIRO_STATUS_NULL_POINTER;
    int width = 0, height = 0;
};

// The PNG decoded as a browser would, through libpng.
Decoded decode(const std::string& png) {
    struct Reader {
        std::string_view left;
    } reader{png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->left.size() < length) return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->left.data(), length, data);
            r->left.remove_prefix(length);
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    Decoded d{cairo_surface_status(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return d;
}

// Every chunk of `png` with its CRC right (a decoder warns of a wrong one),
// and the chunks' types in order.
std::string chunkTypes(const std::string& png) {
    std::string types;
    size_t at = 8;
    auto u32 = [&](size_t i) {
        return static_cast<uint32_t>(
            static_cast<unsigned char>(png[i]) << 24 | static_cast<unsigned char>(png[i + 1]) << 16 |
            static_cast<unsigned char>(png[i + 2]) << 8 | static_cast<unsigned char>(png[i + 3]));
    };
    while (at + 12 <= png.size()) {
        const uint32_t length = u32(at);
        const std::string type = png.substr(at + 4, 4);
        const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        if (crc != u32(at + 8 + length)) return "bad CRC in " + type;
        if (types.empty() || types.substr(types.size() - 4) != type) types += type;
        at += 12 + length;
    }
    return at == png.size() ? types : "cut";
}

// The card and the signature of a player with a hostile, very long name
// decode at their sizes, with the figures' hash in a chunk of its own that
// the next run reads back.
TEST(CardDraw, CardAndSignatureDecodeAtTheirSizesWithTheirHash) {
    zedo::CardFigures f;
    f.name = std::string("</script>\x01\x1b[2J\xe9\xff ]]> ") + std::string(300, 'W');
    f.siteTitle = "Tom & \"Jerry\" \xa9";
    f.rated = true;
    f.rating = 1623.4;
    f.place = 3;
    f.placeOf = 120;
    f.frags = 512;
    f.netto = -12.25;
    f.bestSpree = 14;
    f.curve = {1500, 1550, 1490, 1623.4};
    const uint64_t hash = zedo::cardHash(f);
    const struct {
        std::string png;
        int width, height;
    } pictures[] = {{zedo::drawCard(f, hash), zedo::kCardWidth, zedo::kCardHeight},
                    {zedo::drawSignature(f, hash), zedo::kSignatureWidth, zedo::kSignatureHeight}};
    for (const auto& p : pictures) {
        const Decoded d = decode(p.png);
        EXPECT_EQ(d.status, CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(d.width, p.width);
        EXPECT_EQ(d.height, p.height);
        EXPECT_EQ(chunkTypes(p.png), "IHDRtEXtIDATIEND");
        zedo::test::TempDir dir;
        zedo::test::writeFile("card.png", p.png);
        EXPECT_EQ(zedo::cardHashOfFile("card.png"), hash);
    }
    // a curve of one day or of none is drawn too
    f.curve = {1500};
    EXPECT_EQ(decode(zedo::drawCard(f, hash)).status, CAIRO_STATUS_SUCCESS);
    f.curve.clear();
    EXPECT_EQ(decode(zedo::drawSignature(f, hash)).status, CAIRO_STATUS_SUCCESS);

    // what the figures show changes the hash; a file without one has none
    zedo::CardFigures other = f;
    other.frags = 513;
    EXPECT_NE(zedo::cardHash(other), zedo::cardHash(f));
    zedo::test::TempDir dir;
    std::string plain = zedo::drawCard(f, hash);
    plain.replace(plain.find("zedostats-card"), 14, "zedostats-cxrd");
    zedo::test::writeFile("plain.png", plain);
    zedo::test::writeFile("text.png", "not a picture");
    EXPECT_EQ(zedo::cardHashOfFile("plain.png"), std::nullopt);
    EXPECT_EQ(zedo::cardHashOfFile("text.png"), std::nullopt);
    EXPECT_EQ(zedo::cardHashOfFile("missing.png"), std::nullopt);
}

// A name is drawn as text: Latin-1 as its characters, control bytes as
// the replacement mark.
TEST(CardDraw, NamesAreDrawnAsText) {
    EXPECT_EQ(zedo::drawableText("J\xfcrgen \xa9"), "J\xc3\xbcrgen \xc2\xa9");
    EXPECT_EQ(zedo::drawableText(std::string("a\0b\x1b\x7f\x9f", 6)),
              "a\xef\xbf\xbd"
              "b\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

}  // namespace
