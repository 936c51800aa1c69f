// Fills and fonts survive the trip through the plug-in's fixed records.
#include <gtest/gtest.h>

#include <cstring>

#include "refhost/ref_host.h"

namespace {

using refhost::Fill;
using refhost::Font;
using refhost::Rgba;

TEST(Codecs, FillsRoundTripWithTheirHostBytes) {
    // Every colour byte differs from the others, so channels or colours that were swapped on the
    // way would show.
    Fill fill;
    fill.kind = FILL_STOPS;
    fill.colour1 = Rgba{1, 2, 3, 4};
    fill.colour2 = Rgba{5, 6, 7, 8};
    fill.stops = {Rgba{9, 10, 11, 12}, Rgba{13, 14, 15, 16}};
    fill.gradientAngle = -45;
    fill.outline = true;
    fill.outlineColour = Rgba{20, 21, 22, 23};
    fill.outlineWidth = 3;
    const SliceStyle style = refhost::encodeFill(fill);
    EXPECT_EQ(style.fillKind, FILL_STOPS);
    EXPECT_EQ(style.stopCount, 2);
    // The red of the second stop, which pins the order of stops and of the channels within a stop.
    EXPECT_EQ(style.stops[1][0], 13);
    const Fill back = refhost::decodeFill(style);
    EXPECT_EQ(back.kind, fill.kind);
    EXPECT_EQ(back.colour1, fill.colour1);
    EXPECT_EQ(back.colour2, fill.colour2);
    EXPECT_EQ(back.stops, fill.stops);
    EXPECT_EQ(back.gradientAngle, -45);
    EXPECT_TRUE(back.outline);
    EXPECT_EQ(back.outlineColour, fill.outlineColour);
    EXPECT_EQ(back.outlineWidth, 3);

    // More stops than the fixed record can hold. The count must drop to the number stored, or a
    // reader would run past the array.
    fill.stops.assign(100, Rgba{1, 1, 1, 1});
    EXPECT_EQ(refhost::encodeFill(fill).stopCount, SLICE_STYLE_MAX_STOPS) << "stops beyond room are dropped";
    SliceStyle hostile = style;
    // A negative count is read as no stops, not converted to a huge unsigned length.
    hostile.stopCount = -3;
    EXPECT_TRUE(refhost::decodeFill(hostile).stops.empty());
}

TEST(Codecs, FontsRoundTripAndLongNamesAreCut) {
    const Font font{"Liberation Serif", 18, 700, true, Rgba{10, 20, 30, 40}};
    const FontBlock block = refhost::encodeFont(font);
    EXPECT_EQ(block.height, 18) << "the one word the plug-in reads";
    const Font back = refhost::decodeFont(block);
    EXPECT_EQ(back.family, font.family);
    EXPECT_EQ(back.height, 18);
    EXPECT_EQ(back.weight, 700);
    EXPECT_TRUE(back.italic);
    EXPECT_EQ(back.colour, font.colour);

    Font longName = font;
    longName.family = std::string(200, 'x');
    // The family field has 88 bytes and encoding keeps one for the closing zero, so 87 of the 200
    // characters survive.
    EXPECT_EQ(refhost::decodeFont(refhost::encodeFont(longName)).family, std::string(87, 'x'));
    FontBlock unterminated;
    // No byte is zero, so decoding must stop at the end of the field. It then yields all 88
    // characters, one more than encoding ever writes.
    std::memset(&unterminated, 'y', sizeof unterminated);
    EXPECT_EQ(refhost::decodeFont(unterminated).family, std::string(88, 'y'));
}

}  // namespace
