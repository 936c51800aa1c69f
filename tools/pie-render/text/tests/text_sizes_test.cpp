// One chart's text measured once per distinct content, by every measuring
// of the chart alike, and never answered with another text's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/chart_document.h"
#include "document/json_reader.h"
#include "picture/text_fit.h"
#include "testing/test_support.h"

namespace {

using nlohmann::json;

// A pie of 1,000 slices whose percents mostly do not fit their slices, so
// that the label layout measures each one again and again for its column.
TEST(TextSizes, AChartOfAThousandPercentsLaysOutFewerFramesThanSlices) {
    json document = {{"width", 1200}, {"height", 900},
                     {"labels", {{"name", false},
                                 {"percent", {{"placement", "inside"},
                                              {"format", {{"percent", true}, {"decimals", 1}}}}}}}};
    std::vector<double> values;
    for (int i = 0; i < 1000; ++i) {
        document["categories"].push_back("c" + std::to_string(i));
        values.push_back(1 + (i * 7919) % 97);
    }
    document["series"] = {{{"values", values}}};
    const auto served = pie_render_test::serveChart(
        pie_render::readChartDocument(pie_render::parseDocument(document.dump())));
    const std::size_t laidOut = served->text->framesLaidOut();
    EXPECT_GT(laidOut, 0u);
    EXPECT_LT(laidOut, 1000u);

    // Measured again after the chart: from the same sizes, nothing laid out.
    const refhost::RichText percent{{refhost::Font{}, "1.0%"}};
    const pie_render::TextSize size = pie_render::measureRuns(*served->text, percent);
    const std::size_t before = served->text->framesLaidOut();
    EXPECT_EQ(pie_render::measureRuns(*served->text, percent).width, size.width);
    EXPECT_EQ(served->text->framesLaidOut(), before);
}

// Texts that differ in any way that changes their layout, measured one after
// another by one engine, each as a new engine measures it alone.
TEST(TextSizes, TextsThatDifferInFontTextOrBreakAreMeasuredApart) {
    refhost::Font bold, larger, italic, serif;
    bold.weight = 700;
    larger.height = 30;
    italic.italic = true;
    serif.family = "DejaVu Serif";
    const std::vector<refhost::RichText> texts = {
        {{refhost::Font{}, "Wide words"}},
        {{bold, "Wide words"}},
        {{larger, "Wide words"}},
        {{italic, "Wide words"}},
        {{serif, "Wide words"}},
        {{refhost::Font{}, "Wide word"}},
        {{refhost::Font{}, "Wide\nwords"}},
        {{refhost::Font{}, "Wide "}, {bold, "words"}},
    };
    const pie_render::TextEngine shared;
    for (const refhost::RichText& text : texts) {
        const pie_render::TextEngine alone;
        const pie_render::TextSize expected = pie_render::measureRuns(alone, text);
        const pie_render::TextSize got = pie_render::measureRuns(shared, text);
        EXPECT_EQ(got.width, expected.width) << text.back().text;
        EXPECT_EQ(got.height, expected.height) << text.back().text;
    }
    EXPECT_EQ(shared.framesLaidOut(), texts.size());
}

}  // namespace
