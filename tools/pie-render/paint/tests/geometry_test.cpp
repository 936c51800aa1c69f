// The picture's geometry, from the pixels of PNGs the tool draws: slice areas
// follow the values, and a 3D pie's sides hang below its top faces.
#include <gtest/gtest.h>

#include <map>

#include "testing/test_support.h"

namespace {

using pie_render_test::Image;
using pie_render_test::opaque;

struct Rgb {
    uint8_t r, g, b;
};
// Paired with kValues by index. The colours must stay distinct from one another and from every
// darkened() shade, because the tests tell slices and sides apart by exact pixel colour.
const Rgb kColours[] = {{214, 39, 40}, {31, 119, 180}, {44, 160, 44}, {255, 127, 14}, {148, 103, 189}};
// They add up to 100, so a value divided by 100 is its slice's fraction of the pie.
const double kValues[] = {40, 25, 15, 12, 8};

std::string colourText(const Rgb& c) {
    // Room for '#', six hex digits and the terminating null: {214, 39, 40} becomes "#d62728".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Five categories of distinct solid colours, no labels, no outlines.
std::string pieDocument(const std::string& extra, bool explodeSecond = false) {
    std::string categories, values;
    for (int i = 0; i < 5; ++i) {
        categories += std::string(i ? ", " : "") + "{\"name\": \"C" + std::to_string(i) +
                      "\", \"fill\": \"" + colourText(kColours[i]) + "\"}";
        // The cast to int makes to_string write "40" rather than "40.000000".
        values += std::string(i ? ", " : "") + std::to_string(int(kValues[i]));
    }
    // `extra` is spliced in between two members, so it must be empty or end with a comma.
    return "{\"width\": 600, \"height\": 600, \"labels\": {\"name\": false}, " + extra +
           "\"categories\": [" + categories + "], \"series\": [{\"values\": [" + values + "]" +
           (explodeSecond ? ", \"explode\": {\"C1\": 15}" : "") + "}]}";
}

Image render(const std::string& document) {
    pie_render_test::ScratchFolder folder;
    pie_render_test::writeFile(folder.file("chart.json"), document);
    const auto result = pie_render_test::runTool({folder.file("chart.json"), "-o", folder.file("chart.png")});
    // Not an ASSERT, which needs a void function; callers check the image's width before they use
    // its pixels.
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return pie_render_test::readPng(folder.file("chart.png"));
}

TEST(PictureGeometry, EachColoursShareOfPixelsIsItsSlicesFraction) {
    const std::pair<const char*, bool> variants[] = {
        {"", false}, {"\"hole\": 45, ", false}, {"\"firstSliceAngle\": 17, ", true}};
    for (const auto& [variant, explode] : variants) {
        const Image image = render(pieDocument(variant, explode));
        ASSERT_GT(image.width, 0);
        std::map<uint32_t, int64_t> counts;
        for (uint32_t pixel : image.pixels) ++counts[pixel];
        int64_t total = 0;
        // Only exact slice colours count, so background and blended edge pixels stay out of both
        // the total and the shares.
        for (const Rgb& c : kColours) total += counts[opaque(c.r, c.g, c.b)];
        // Fatal, which also keeps the division below from a zero total.
        ASSERT_GT(total, 50000) << variant;  // the pie fills much of the picture
        for (int i = 0; i < 5; ++i) {
            const double share = double(counts[opaque(kColours[i].r, kColours[i].g, kColours[i].b)]) / double(total);
            // Within one percentage point: the slice of 40 passes from 0.39 to 0.41.
            EXPECT_NEAR(share, kValues[i] / 100.0, 0.01) << variant << " slice " << i;
        }
    }
}

// Two thirds of a channel, computed as int so that 2 * 255 does not wrap, then truncated: 214
// gives 142. It has to equal the drawn side colour exactly, since pixels are looked up by
// equality.
uint8_t darkened(uint8_t channel) { return static_cast<uint8_t>(2 * channel / 3); }

TEST(PictureGeometry, ThreeDimensionalSidesAppearOnlyBelowTheFrontRim) {
    // (A doughnut's hole wall shows above the front rim, through the hole.)
    for (const char* view : {"\"elevation\": 30, \"depth\": 25, ", "\"elevation\": 60, \"depth\": 40, ",
                             "\"elevation\": 15, \"depth\": 50, \"firstSliceAngle\": 200, "}) {
        const Image image = render(pieDocument(std::string("\"kind\": \"3d\", ") + view));
        ASSERT_GT(image.width, 0);
        std::map<uint32_t, bool> isTop, isSide;
        for (const Rgb& c : kColours) {
            isTop[opaque(c.r, c.g, c.b)] = true;
            isSide[opaque(darkened(c.r), darkened(c.g), darkened(c.b))] = true;
        }
        int columnsWithTop = 0, columnsWithSide = 0, sideWithoutTop = 0, violations = 0;
        for (int x = 0; x < image.width; ++x) {
            // Rows count downwards; -1 and image.height mean that the column has no such pixel.
            int lowestTop = -1, highestSide = image.height;
            for (int y = 0; y < image.height; ++y) {
                const uint32_t pixel = image.at(x, y);
                if (isTop.count(pixel)) lowestTop = y;
                if (isSide.count(pixel)) highestSide = std::min(highestSide, y);
            }
            const bool hasTop = lowestTop >= 0, hasSide = highestSide < image.height;
            columnsWithTop += hasTop;
            columnsWithSide += hasSide;
            sideWithoutTop += hasSide && !hasTop;
            // One side pixel above the column's lowest top pixel is enough to fail it.
            if (hasTop && hasSide && highestSide <= lowestTop) {
                ++violations;
                ADD_FAILURE() << view << " column " << x << ": side colour at row " << highestSide
                              << ", top face down to row " << lowestTop;
            }
        }
        EXPECT_EQ(violations, 0) << view;
        EXPECT_GT(columnsWithTop, 300) << view;
        // Integer arithmetic: 301 top columns require at least 270 with a side.
        EXPECT_GE(columnsWithSide, columnsWithTop * 9 / 10) << view;  // the side runs the whole width
        // Allows a few columns where only the side shows its exact colour.
        EXPECT_LE(sideWithoutTop, 4) << view;
    }
}

}  // namespace
