// Inside labels that read on their slice: contrast ratios, the automatic
// label colour for every colour of the default palette, and a document's
// own colour kept.
#include <gtest/gtest.h>

#include <cmath>

#include "document/colour.h"
#include "document/chart_document.h"
#include "document/contrast.h"
#include "session/host_knowledge.h"
#include "document/palette.h"
#include "testing/test_support.h"

namespace {

const refhost::Rgba kWhite{255, 255, 255, 255};

refhost::Fill solidFill(const char* colour) {
    refhost::Fill fill;
    fill.kind = FILL_SOLID;
    fill.colour1 = *pie_render::parseColour(colour);
    return fill;
}

// A document drawn by the tool, with what the host learnt serving it, so a
// test can read each slice's pixels where its facts say it lies.
struct DrawnChart {
    pie_render_test::Image image;
    std::vector<pie_render::PieFacts> pies;
};

DrawnChart drawChart(const std::string& document) {
    pie_render_test::ScratchFolder folder;
    pie_render_test::writeFile(folder.file("c.json"), document);
    EXPECT_EQ(pie_render_test::runTool({folder.file("c.json"), "-o", folder.file("c.png")}).exitStatus, 0);
    auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(document)));
    return {pie_render_test::readPng(folder.file("c.png")),
            pie_render::gatherFacts(served->document.model, *served->session)};
}

TEST(Contrast, RatiosAreWcagTwos) {
    const struct {
        const char *a, *b;
        double ratio;
    } cases[] = {{"#000000", "#ffffff", 21}, {"#777777", "#ffffff", 4.48}, {"#0072b2", "#ffffff", 5.19},
                 {"#ffffff", "#ffffff", 1}, {"#00000080", "#ffffff", 4.00}};
    for (const auto& c : cases)
        EXPECT_NEAR(pie_render::contrastRatio(*pie_render::parseColour(c.a), *pie_render::parseColour(c.b), kWhite),
                    c.ratio, 0.01) << c.a << " on " << c.b;
}

TEST(Contrast, EveryPaletteColourReadsWithItsAutomaticLabelColour) {
    for (const char* colour : pie_render::kDefaultPalette) {
        const refhost::Fill fill = solidFill(colour);
        const refhost::Rgba text = pie_render::readableTextColour(fill, kWhite);
        EXPECT_GE(pie_render::contrastRatio(text, fill.colour1, kWhite), pie_render::kReadableContrast) << colour;
    }
    // And the other slice's grey.
    const refhost::Fill other = solidFill(pie_render::kDefaultOtherFill);
    EXPECT_GE(pie_render::contrastRatio(pie_render::readableTextColour(other, kWhite), other.colour1, kWhite),
              pie_render::kReadableContrast);
}

// Past nine slices the palette's lighter and darker cycles: the first nine
// are the palette itself, each variant reads with its automatic label colour,
// and no two slices side by side (the last beside the first) look alike.
TEST(Contrast, PaletteCyclesReadAndNeighboursDiffer) {
    constexpr int kSlices = 40;
    nlohmann::json document = {{"categories", nlohmann::json::array()}, {"series", {{{"values", nlohmann::json::array()}}}}};
    for (int i = 0; i < kSlices; ++i) {
        document["categories"].push_back("c" + std::to_string(i));
        document["series"][0]["values"].push_back(1);
    }
    const auto palette = pie_render::readChartDocument(document).model.palette;
    ASSERT_EQ(palette.size(), std::size_t(kSlices));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        SCOPED_TRACE(i);
        const refhost::Rgba& colour = palette[i].colour1;
        if (i < pie_render::kDefaultPaletteSize) {
            const refhost::Rgba own = *pie_render::parseColour(pie_render::kDefaultPalette[i]);
            EXPECT_TRUE(colour.r == own.r && colour.g == own.g && colour.b == own.b);
        }
        const refhost::Rgba text = pie_render::readableTextColour(palette[i], kWhite);
        EXPECT_GE(pie_render::contrastRatio(text, colour, kWhite), pie_render::kReadableContrast);
        // Told apart from its neighbour and from the same colour a cycle on.
        for (std::size_t other : {(i + 1) % palette.size(), (i + pie_render::kDefaultPaletteSize) % palette.size()}) {
            const refhost::Rgba& next = palette[other].colour1;
            EXPECT_GE(std::abs(colour.r - next.r) + std::abs(colour.g - next.g) + std::abs(colour.b - next.b), 60)
                << "against " << other;
        }
    }
}

// On a dark background the default palette changes: every slice of every
// cycle stands at 3:1 or more against the background (WCAG non-text
// contrast), its automatic inside label reads at 4.5:1 on it, and
// neighbours still differ; on a light one it is the nine as before. The
// cycles run past the 40 slices drawn here.
TEST(Contrast, TheDefaultPaletteIsChosenForTheBackground) {
    constexpr int kSlices = 40;
    for (const char* background : {"#1e1e2e", "#000000", "#222222", "#2b3a55", "#3a3a3a", "#4a4a4a", "#5a1a1a",
                                   "#ffffff", "#f5f5f5", "#1e1e2e40"}) {
        SCOPED_TRACE(background);
        nlohmann::json document = {{"background", background}, {"categories", nlohmann::json::array()},
                                   {"series", {{{"values", nlohmann::json::array()}}}}};
        for (int i = 0; i < kSlices; ++i) {
            document["categories"].push_back("c" + std::to_string(i));
            document["series"][0]["values"].push_back(1);
        }
        const auto chart = pie_render::readChartDocument(document);
        const refhost::Rgba ground = chart.model.background;
        const bool dark = pie_render::isDarkBackground(ground);
        EXPECT_EQ(dark, std::string(background) < "#6" && std::string(background).size() == 7);
        const auto& palette = chart.model.palette;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            SCOPED_TRACE(i);
            const refhost::Rgba& colour = palette[i].colour1;
            if (!dark) {
                EXPECT_EQ(pie_render::formatColour(colour), pie_render::formatColour(pie_render::defaultPaletteColour(i)));
                continue;
            }
            EXPECT_GE(pie_render::contrastRatio(colour, ground, kWhite), pie_render::kSliceContrast);
            const refhost::Rgba text = pie_render::readableTextColour(palette[i], ground);
            EXPECT_GE(pie_render::contrastRatio(text, colour, kWhite), pie_render::kReadableContrast);
            // Lightened to stand out, variants come closer than on white.
            const refhost::Rgba& next = palette[(i + 1) % palette.size()].colour1;
            EXPECT_GE(std::abs(colour.r - next.r) + std::abs(colour.g - next.g) + std::abs(colour.b - next.b), 40);
        }
    }
}

// Drawn on #1e1e2e: each slice's pixels at its middle stand out from the
// background by 3:1, the darkest colour of the light palette included.
TEST(Contrast, DrawnSlicesStandOutOfADarkBackground) {
    const std::string document = R"({"width": 400, "height": 400, "background": "#1e1e2e", "labels": {"name": false},
        "categories": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j"], "series": [{"values": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}]})";
    const DrawnChart drawn = drawChart(document);
    const auto& image = drawn.image;
    const auto& pies = drawn.pies;
    const refhost::Rgba ground = *pie_render::parseColour("#1e1e2e");
    for (const auto& slice : pies[0].slices) {
        const int x = int(std::lround((pies[0].cx + 0.7 * pies[0].rx * std::cos(slice.mid)) / 10));
        const int y = 400 - int(std::lround((pies[0].cy + 0.7 * pies[0].ry * std::sin(slice.mid)) / 10));
        const uint32_t p = image.at(x, y);
        const refhost::Rgba seen{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
        EXPECT_GE(pie_render::contrastRatio(seen, ground, kWhite), pie_render::kSliceContrast) << slice.category;
    }
}

TEST(Contrast, AnyOneColourFillGetsReadableTextAndGradientsTheBetterOfTwo) {
    // The hardest greys lie near luminance 0.18, where near-black falls short.
    for (int grey = 0; grey < 256; grey += 5) {
        const refhost::Rgba colour{uint8_t(grey), uint8_t(grey), uint8_t(grey), 255};
        refhost::Fill fill;
        fill.colour1 = colour;
        EXPECT_GE(pie_render::contrastRatio(pie_render::readableTextColour(fill, kWhite), colour, kWhite),
                  pie_render::kReadableContrast) << grey;
    }
    refhost::Fill dark;
    dark.kind = FILL_TWO_COLOUR;
    dark.colour1 = *pie_render::parseColour("#102040");
    dark.colour2 = *pie_render::parseColour("#2a4a80");
    EXPECT_EQ(pie_render::readableTextColour(dark, kWhite).r, 255);
}

TEST(Contrast, InsideLabelsAreAnsweredInTheirSlicesColourUnlessTheDocumentFixesIt) {
    const std::string document = R"({"palette": ["#f0e442", "#0072b2"], "categories": ["Yellow", "Blue"],
        "labels": {"percent": true},
        "series": [{"values": [1, 1]},
                   {"values": [1, 1], "labels": {"percent": {"font": {"colour": "#ff0000"}}}}]})";
    const auto chart = pie_render::readChartDocument(nlohmann::json::parse(document));
    auto colourOf = [&](int32_t pie, int32_t slot) {
        return pie_render::formatColour(refhost::labelsOf(chart.model, pie, slot).percent.font->colour);
    };
    EXPECT_EQ(colourOf(0, 0), "#1a1a1a");
    EXPECT_EQ(colourOf(0, 1), "#ffffff");
    EXPECT_EQ(colourOf(1, 0), "#ff0000");
    EXPECT_EQ(colourOf(1, 1), "#ff0000");
}

// The picture: inside text on every default palette colour is drawn in its
// automatic colour (the darkest or lightest ink within each slice's label).
TEST(Contrast, DrawnInsideLabelsReadOnEveryPaletteColour) {
    const std::string document = R"({"width": 500, "height": 500, "labels": {"name": false, "percent": {"font": {"size": 16, "weight": "bold"}}},
        "categories": ["a", "b", "c", "d", "e", "f", "g"], "series": [{"values": [1, 1, 1, 1, 1, 1, 1]}]})";
    const DrawnChart drawn = drawChart(document);
    const auto& image = drawn.image;
    const auto& pies = drawn.pies;
    for (const auto& slice : pies[0].slices) {
        ASSERT_FALSE(slice.frames.empty());
        const auto& box = slice.frames.back().box;
        const refhost::Rgba fill = slice.fill.colour1;
        double best = 1;
        for (int y = 500 - box.top / 10; y < 500 - box.bottom / 10; ++y)
            for (int x = box.left / 10; x < box.right / 10; ++x) {
                const uint32_t p = image.at(x, y);
                const refhost::Rgba ink{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
                best = std::max(best, pie_render::contrastRatio(ink, fill, kWhite));
            }
        EXPECT_GE(best, pie_render::kReadableContrast) << slice.category;
    }
}

// Every text pie-render or the plug-in draws on the background in a default
// colour: the chart title, subtitle, footnote, outside labels, legend, pie
// titles and centre text. Each reads on the background; on white they keep
// their greys, and a colour the document fixes is kept on any background.
TEST(Contrast, DefaultTextReadsOnTheBackground) {
    const struct {
        const char* background;
        bool keepsGreys;
    } cases[] = {{"#ffffff", true}, {"#f4f4f4", true}, {"#1e1e2e", false}, {"#000000", false},
                 {"#777777", false}, {"#00000000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        nlohmann::json document = nlohmann::json::parse(R"({"hole": 50, "categories": ["a", "b"],
            "chartTitle": "T", "subtitle": "S", "footnote": "F", "legend": {}, "centreText": "C",
            "series": [{"name": "P", "title": "P", "values": [1, 2]}]})");
        document["background"] = c.background;
        const pie_render::ChartDocument read = pie_render::readChartDocument(document);
        const pie_render::PictureExtras& extras = read.extras;
        const std::pair<const char*, refhost::Rgba> texts[] = {
            {"chart title", extras.title->front().font->colour},
            {"subtitle", extras.subtitle->front().font->colour},
            {"footnote", extras.footnote->front().font->colour},
            {"legend", extras.legend.font.colour},
            {"centre", extras.centre->font.colour},
            {"outside label", read.model.labels.name.font->colour},
            {"pie title", read.model.titleFont.colour}};
        const uint8_t greys[] = {0x22, 0x55, 0x66, 0x33, 0x33, 0x33, 0x22};
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            const refhost::Rgba& colour = texts[i].second;
            EXPECT_GE(pie_render::contrastRatio(colour, read.model.background, kWhite), pie_render::kReadableContrast)
                << texts[i].first;
            if (c.keepsGreys) {
                EXPECT_TRUE(colour.r == greys[i] && colour.g == greys[i] && colour.b == greys[i]) << texts[i].first;
            }
        }
    }
    const auto fixed = pie_render::readChartDocument(nlohmann::json::parse(R"({"background": "#1e1e2e",
        "chartTitle": {"text": "T", "font": {"colour": "#333333"}}, "categories": ["a"], "series": [{"values": [1]}]})"));
    EXPECT_EQ(fixed.extras.title->front().font->colour.r, 0x33);
}

}  // namespace
