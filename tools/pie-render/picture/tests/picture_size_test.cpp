// The picture's size and its fonts: --scale draws the same picture larger,
// fonts follow --width and --height, every script finds a font, and a
// family this machine lacks is named in a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "document/document_fonts.h"
#include "session/host_records.h"
#include "document/picture_size.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::Image;
using pie_render_test::ScratchFolder;

// Its own colours, so that the threshold for text edges below does not move
// with the default palette and label colours.
const char* const kChart = R"({"width": 300, "height": 200, "labelLayout": "placed",
  "palette": ["#4e79a7", "#f28e2b", "#e15759"],
  "labels": {"font": {"colour": "#333333"}, "percent": true},
  "categories": ["North", "South", "East"], "series": [{"values": [5, 3, 2]}]})";

Image render(const std::string& document, const std::vector<std::string>& options,
             std::string* err = nullptr) {
    ScratchFolder folder;
    pie_render_test::writeFile(folder.file("chart.json"), document);
    std::vector<std::string> arguments{folder.file("chart.json"), "-o", folder.file("chart.png")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto result = pie_render_test::runTool(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    if (err) *err = result.err;
    return pie_render_test::readPng(folder.file("chart.png"));
}

int channel(uint32_t pixel, int shift) { return int(pixel >> shift) & 0xFF; }

TEST(PictureScale, TwiceTheScaleIsTheSamePictureTwiceAsLarge) {
    const Image one = render(kChart, {});
    const Image two = render(kChart, {"--scale", "2"});
    ASSERT_EQ(one.width, 300);
    ASSERT_EQ(two.width, 600);
    ASSERT_EQ(two.height, 400);
    // Each pixel at scale 1 against the mean of its 2 x 2 block at scale 2:
    // shapes and text (fonts included) land in the same places.
    double difference = 0;
    int far = 0;
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width; ++x)
            for (int shift : {0, 8, 16}) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += channel(two.at(2 * x + dx, 2 * y + dy), shift);
                const int d = std::abs(sum / 4 - channel(one.at(x, y), shift));
                difference += d;
                if (d > 96) ++far;
            }
    EXPECT_LT(difference / (3.0 * one.width * one.height), 2.0);
    EXPECT_LT(far, one.width * one.height / 200);  // edges of text only
}

TEST(PictureScale, TheDocumentStatesItAndBadScalesAreRefused) {
    std::string document = kChart;
    document.insert(1, "\"scale\": 1.5, ");
    const Image image = render(document, {});
    EXPECT_EQ(image.width, 450);
    EXPECT_EQ(image.height, 300);
    ScratchFolder folder;
    pie_render_test::writeFile(folder.file("chart.json"), kChart);
    for (const char* scale : {"0", "-1", "11", "2x", "", "nan"}) {
        const auto result =
            pie_render_test::runTool({folder.file("chart.json"), "-o", folder.file("c.png"), "--scale", scale});
        EXPECT_EQ(result.exitStatus, 2) << scale;
        EXPECT_NE(result.err.find("--scale"), std::string::npos) << result.err;
    }
    // Within the limits on its own, too large once scaled.
    const auto huge = pie_render_test::runTool(
        {folder.file("chart.json"), "-o", folder.file("c.png"), "--width", "20000", "--scale", "2"});
    EXPECT_EQ(huge.exitStatus, 2);
    EXPECT_FALSE(pie_render_test::fileExists(folder.file("c.png")));
}

// The label frames the plug-in placed, as (width, height) in logical units.
std::vector<std::pair<int32_t, int32_t>> frameSizes(const pie_render::ChartDocument& document) {
    const auto served = pie_render_test::serveChart(document);
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const DisplayRecord* record : served->session->records())
        if (record->kind == REC_TEXT_BEGIN)
            sizes.emplace_back(record->as.frame.right - record->as.frame.left,
                               record->as.frame.top - record->as.frame.bottom);
    return sizes;
}

TEST(PictureScale, FontsFollowTheSizeGivenOnTheCommandLine) {
    const auto base = pie_render::readChartDocument(nlohmann::json::parse(kChart));
    const auto asIs = frameSizes(base);
    ASSERT_EQ(asIs.size(), 6u);
    struct Case {
        std::optional<int> width, height;
        bool scaleFonts;
        double factor;  // min(W / 300, H / 200), or 1 when fonts stay
    };
    for (const Case& c : {Case{600, 400, true, 2}, Case{600, 200, true, 1}, Case{900, 300, true, 1.5},
                          Case{150, std::nullopt, true, 0.5}, Case{600, 400, false, 1}}) {
        auto document = base;
        document.picture.scaleFonts = c.scaleFonts;
        pie_render::resizePicture(document, c.width, c.height, std::nullopt);
        const auto sized = frameSizes(document);
        ASSERT_EQ(sized.size(), asIs.size());
        for (std::size_t i = 0; i < sized.size(); ++i) {
            EXPECT_NEAR(sized[i].second, asIs[i].second * c.factor, 2 + 0.03 * asIs[i].second)
                << c.width.value_or(0) << " frame " << i;
            EXPECT_NEAR(sized[i].first, asIs[i].first * c.factor, 2 + 0.03 * asIs[i].first);
        }
    }
}

TEST(PictureScale, OneSideAloneKeepsTheDocumentsProportions) {
    const auto base = pie_render::readChartDocument(nlohmann::json::parse(kChart));  // 300 x 200
    const struct {
        std::optional<int> width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {450, std::nullopt, 450, 300}, {std::nullopt, 100, 150, 100}, {301, std::nullopt, 301, 201},
        {600, 100, 600, 100},  // both given: as given
        {16, std::nullopt, 16, 16},  // never below the smallest side
        {std::nullopt, 30000, 32767, 30000},  // nor above the largest
    };
    for (const auto& c : cases) {
        auto document = base;
        pie_render::resizePicture(document, c.width, c.height, std::nullopt);
        EXPECT_EQ(document.picture.width, c.expectedWidth) << c.width.value_or(0) << " " << c.height.value_or(0);
        EXPECT_EQ(document.picture.height, c.expectedHeight) << c.width.value_or(0) << " " << c.height.value_or(0);
    }
    // Drawn: the picture is of that size, and the labels' fonts halve with it
    // (a 900 x 560 chart at --width 450 is 450 x 280, not 450 x 560 with
    // its fonts halved in a tall picture).
    const Image half = render(kChart, {"--width", "150"});
    EXPECT_EQ(half.width, 150);
    EXPECT_EQ(half.height, 100);
}

int unknownGlyphs(const pie_render::TextEngine& engine, const std::string& text) {
    pie_render::HostRecords records;
    records.frame(pie_render::frameBox(0, 0, 100, 100), {{pie_render::defaultFrameFont(), text}});
    const pie_render::FrameLayout layout = engine.layOut(records.records());
    EXPECT_EQ(layout.lines.size(), 1u);
    return layout.lines.empty() ? -1 : pango_layout_get_unknown_glyphs_count(layout.lines[0].layout.get());
}

TEST(Fonts, EveryScriptDrawsAsGlyphs) {
    pie_render::TextEngine engine;
    for (const char* text : {"東京", "🍕", "Café 東京 🍕", "서울", "Ελλάδα", "Москва"})
        EXPECT_EQ(unknownGlyphs(engine, text), 0) << text;
    // A private-use character no font has is counted: the count can fail.
    EXPECT_GT(unknownGlyphs(engine, "\U0010FFFD"), 0);
}

TEST(Fonts, CjkAndEmojiLabelsPutInkInTheirBoxes) {
    const char* const chart = R"({"width": 300, "height": 200, "labels": {"font": {"size": 18}},
        "categories": ["東京", "🍕"], "series": [{"values": [1, 1]}]})";
    std::string err;
    const Image image = render(chart, {}, &err);
    EXPECT_EQ(err, "");
    // The two labels stand left and right of the pie; each has dark ink
    // (the CJK glyphs) or colour (the emoji) where a box would be hollow.
    auto inkIn = [&](int x0, int x1) {
        int ink = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = image.at(x, y);
                if (channel(p, 16) + channel(p, 8) + channel(p, 0) < 600) ++ink;
            }
        return ink;
    };
    const auto served =
        pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(chart)));
    int frames = 0;
    for (const DisplayRecord* record : served->session->records()) {
        if (record->kind != REC_TEXT_BEGIN) continue;
        ++frames;
        const TextBeginFields& box = record->as.frame;
        const int x0 = box.left / 10, x1 = (box.right + 9) / 10;
        EXPECT_GT(inkIn(std::max(0, x0), std::min(image.width, x1)), 40) << box.left;
    }
    EXPECT_EQ(frames, 2);
}

TEST(Fonts, AFamilyThisMachineLacksIsNamedWithItsSubstitute) {
    std::string err;
    render(R"({"labels": {"font": {"family": "No Such Family 1234"}},
               "categories": ["A", "B"], "series": [{"values": [1, 2]}]})", {}, &err);
    EXPECT_NE(err.find("warning: no font of the family \"No Such Family 1234\""), std::string::npos) << err;
    EXPECT_NE(err.find("drawn in \"DejaVu Sans\" instead"), std::string::npos) << err;
    for (const char* family : {"DejaVu Sans", "dejavu serif", "sans-serif", "monospace"}) {
        render(std::string(R"({"labels": {"font": {"family": ")") + family +
                   R"("}}, "categories": ["A", "B"], "series": [{"values": [1, 2]}]})",
               {}, &err);
        EXPECT_EQ(err, "") << family;
    }
}

}  // namespace
