// The chart document reader: what each field becomes in the host's model.
#include <gtest/gtest.h>

#include "document/chart_document.h"
#include "document/document_parts.h"
#include "document/json_reader.h"

namespace {

using pie_render::ChartDocument;
using pie_render::DocumentError;
using pie_render::kUnitsPerPixel;
using pie_render::readChartDocument;
using nlohmann::json;

// Parses with nlohmann directly rather than with parseDocument, so malformed JSON leaves here as
// the library's own exception. A test text must therefore be valid JSON and may only be wrong as a
// chart.
ChartDocument read(const std::string& text) { return readChartDocument(json::parse(text)); }

// Turns the reader's exception into its message so that a fault can be checked like any other
// value. Only DocumentError is caught: a JSON parse error passes through and fails the calling
// test.
std::string failure(const std::string& text) {
    try {
        read(text);
    } catch (const DocumentError& error) {
        return error.what();
    }
    // Reached when the text was accepted. No expected message begins like this, so a fault that
    // goes unnoticed fails the comparison with a readable text.
    return "(no error)";
}

// The least that these tests hand to the reader: categories and one series of values. Tests of a
// single field parse it anew and add just that field.
const char* const kMinimal = R"({"categories": ["A", "B", "C"], "series": [{"values": [1, 2, 3]}]})";

TEST(ChartDocument, MinimalDocumentGetsTheDefaults) {
    const ChartDocument document = read(kMinimal);
    const refhost::ChartModel& model = document.model;
    // The picture is kept in pixels; plotBounds is what turns it into logical units.
    EXPECT_EQ(document.picture.width, 640);
    EXPECT_EQ(document.picture.height, 480);
    EXPECT_EQ(model.chartKind, 0);
    EXPECT_EQ(model.firstSliceAngle, 90);
    EXPECT_EQ(model.holePercent, 0);
    EXPECT_EQ(model.titleMode, 0);
    EXPECT_EQ(model.categories, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(model.series.size(), 1u);
    EXPECT_FALSE(model.series[0].total.has_value());  // the host's sum
    EXPECT_FALSE(model.series[0].order.has_value());
    // With no palette in the document, the reader still supplies a fill for each category, and the
    // first two must differ in colour.
    ASSERT_EQ(model.palette.size(), 3u);
    EXPECT_FALSE(model.palette[0].colour1 == model.palette[1].colour1);
    EXPECT_TRUE(model.labels.name.shown);
    EXPECT_EQ(model.labels.name.placement, LABEL_PLACEMENT_OUTSIDE);
    EXPECT_FALSE(model.labels.value.shown);
    EXPECT_FALSE(model.labels.percent.shown);
}

// Where the minimal document shows a default, the value here differs from it (800 against 640,
// hole 40 against 0, angle -45 against 90), so a field that is not carried over cannot pass by
// luck.
TEST(ChartDocument, ChartFieldsMapOntoTheDescription) {
    const ChartDocument document = read(R"({
        "width": 800, "height": 500, "margin": 10, "background": "#102030",
        "kind": "3d", "elevation": 60, "depth": 35, "hole": 40, "firstSliceAngle": -45,
        "sizeBy": "depth", "titles": "below", "otherAfter": 2,
        "categories": ["A", "B", "C", "D"], "series": [{"values": [4, 3, 2, 1]}]})");
    const refhost::ChartModel& model = document.model;
    EXPECT_EQ(document.picture.width, 800);
    EXPECT_EQ(document.picture.margin, 10);
    EXPECT_EQ(model.background, (refhost::Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(model.chartKind, CHART_KIND_3D);
    EXPECT_EQ(model.elevation, 60);
    EXPECT_EQ(model.depthPercent, 35);
    EXPECT_EQ(model.holePercent, 40);
    // A negative angle is handed on as written, not turned into 315.
    EXPECT_EQ(model.firstSliceAngle, -45);
    EXPECT_EQ(model.sizeMode, SIZE_MODE_DEPTH);
    EXPECT_EQ(model.titleMode, 2);
    EXPECT_EQ(model.otherAfter, 2);

    // The margin comes off both sides of each dimension before the conversion: 800 - 2 * 10 = 780
    // wide and 500 - 2 * 10 = 480 high.
    const PlotRect bounds = pie_render::plotBounds(document.picture);
    EXPECT_EQ(bounds.left, 10 * kUnitsPerPixel);
    EXPECT_EQ(bounds.bottom, 10 * kUnitsPerPixel);
    EXPECT_EQ(bounds.width, 780 * kUnitsPerPixel);
    EXPECT_EQ(bounds.height, 480 * kUnitsPerPixel);
}

TEST(ChartDocument, NamedChoicesEachHaveTheirCode) {
    const std::pair<const char*, int32_t> sizes[] = {
        {"none", SIZE_MODE_NONE}, {"area", SIZE_MODE_AREA}, {"radius", 1}, {"depth", SIZE_MODE_DEPTH}};
    for (const auto& [name, code] : sizes) {
        json document = json::parse(kMinimal);
        document["sizeBy"] = name;
        EXPECT_EQ(readChartDocument(document).model.sizeMode, code) << name;
    }
    // A legend's position alone reads as the object holding only it.
    for (const char* position : {"right", "bottom", "left", "top", "none"}) {
        json alone = json::parse(kMinimal), object = alone;
        alone["legend"] = position;
        object["legend"] = {{"position", position}};
        const pie_render::LegendSpec read = readChartDocument(alone).extras.legend;
        const pie_render::LegendSpec expected = readChartDocument(object).extras.legend;
        EXPECT_EQ(read.position, expected.position) << position;
        EXPECT_EQ(read.font.height, expected.font.height) << position;
        EXPECT_EQ(read.name, expected.name) << position;
    }
    EXPECT_NE(failure(R"({"categories": ["A"], "series": [{"values": [1]}], "legend": "middle"})")
                  .find("legend: unknown legend position \"middle\""),
              std::string::npos);
    const std::pair<const char*, int32_t> titles[] = {{"none", 0}, {"above", 1}, {"below", 2}};
    for (const auto& [name, code] : titles) {
        json document = json::parse(kMinimal);
        document["titles"] = name;
        EXPECT_EQ(readChartDocument(document).model.titleMode, code) << name;
    }
}

TEST(ChartDocument, SeriesCarryOrderByNameTotalGroupingAndTitle) {
    const ChartDocument document = read(R"({
        "categories": ["A", "B", "C", "D"],
        "series": [{"name": "North", "values": [4, 3, 2, 1], "order": ["B", 0, "D", "C"],
                    "total": 12.5, "otherAfter": 3, "title": "North, 2024"},
                   {"name": "South", "values": [1, 1, 1, 1], "otherAfter": 2},
                   {"name": "East", "values": [1, 1, 1, 1],
                    "title": ["East ", {"text": "2024", "font": {"weight": "normal"}}]}]})");
    const refhost::Series& north = document.model.series[0];
    EXPECT_EQ(north.name, "North");
    EXPECT_EQ(north.values, (std::vector<double>{4, 3, 2, 1}));
    // An order may mix category names and indexes, and both end up as indexes: "B" is 1, 0 stays
    // 0, "D" is 3 and "C" is 2. Grouping after 3 accepts this because the first four entries are
    // the categories 0 to 3 in some order.
    EXPECT_EQ(*north.order, (std::vector<int32_t>{1, 0, 3, 2}));
    // The values add up to 10, so 12.5 lies well beyond rounding and is kept instead of being
    // replaced by the sum.
    EXPECT_DOUBLE_EQ(*north.total, 12.5);  // grouped: the other slice holds the rest
    EXPECT_EQ(north.otherAfter, 3);
    ASSERT_TRUE(north.title.has_value());
    // A title given as a plain string becomes a single run that carries a complete font.
    ASSERT_EQ(north.title->size(), 1u);
    EXPECT_EQ((*north.title)[0].text, "North, 2024");
    EXPECT_EQ((*north.title)[0].font->weight, 700);  // the title font
    EXPECT_EQ(document.model.series[1].otherAfter, 2);
    EXPECT_FALSE(document.model.series[1].title.has_value());  // the name, by the host
    // In a title given as a list, strings and objects may stand side by side, and each becomes a
    // run of its own. The second run names only a weight, so its height has to come from the title
    // font.
    const refhost::RichText& runs = *document.model.series[2].title;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "East ");
    EXPECT_EQ(runs[0].font->weight, 700);
    EXPECT_EQ(runs[1].font->weight, 400);
    EXPECT_EQ(runs[1].font->height, runs[0].font->height);  // merged onto the title font
}

// A total within rounding of the sum reaches the plug-in as the sum itself,
// grouped or not: 1.999999999 would carry the closing slice past the turn.
TEST(ChartDocument, ATotalTakenAsTheSumIsHandedOverAsTheSum) {
    // The values of each series add up to 2. The first two totals miss that by 0.000000001, one
    // below and one above, and count as the sum; the third is larger by 0.5 and is a total in its
    // own right.
    const ChartDocument document = read(R"({
        "categories": ["A", "B", "C", "D"],
        "series": [{"values": [1, 1, 0, 0], "total": 1.999999999},
                   {"values": [1, 1, 0, 0], "total": 2.000000001, "otherAfter": 2},
                   {"values": [1, 1, 0, 0], "total": 2.5, "otherAfter": 2}]})");
    // The comparison is exact on purpose: a total merely close to 2 would still leave the slices
    // and the turn out of step. The field stays set and holds the sum; it is not cleared.
    EXPECT_EQ(*document.model.series[0].total, 2.0);
    EXPECT_EQ(*document.model.series[1].total, 2.0);
    EXPECT_EQ(*document.model.series[2].total, 2.5);  // the other slice holds the rest
}

TEST(ChartDocument, FillsOfEveryKind) {
    const ChartDocument document = read(R"({
        "categories": [{"name": "A", "fill": "#ff0000"},
                       {"name": "B", "fill": {"type": "linear", "colours": ["#000000", "#ffffff"], "angle": 45}},
                       {"name": "C", "fill": {"type": "radial", "colours": ["#111111", "#222222"]}},
                       {"name": "D", "fill": {"type": "stops", "colours": ["#010101", "#020202", "#030303"]}},
                       {"name": "E", "fill": {"type": "none", "outline": "#0000ff", "outlineWidth": 2.5}}],
        "otherFill": "#abc",
        "series": [{"values": [1, 1, 1, 1, 1]}]})");
    const std::vector<refhost::Fill>& palette = document.model.palette;
    ASSERT_EQ(palette.size(), 5u);
    // A bare colour string is short for a solid fill.
    EXPECT_EQ(palette[0].kind, FILL_SOLID);
    EXPECT_EQ(palette[0].colour1, (refhost::Rgba{255, 0, 0, 255}));
    // Linear and radial fills both take exactly two colours and differ in the kind handed to the
    // plug-in; a fill of stops takes a longer list.
    EXPECT_EQ(palette[1].kind, FILL_TWO_COLOUR);
    EXPECT_EQ(palette[1].colour2, (refhost::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(palette[1].gradientAngle, 45);
    EXPECT_EQ(palette[2].kind, FILL_TWO_COLOUR_FIRST);
    EXPECT_EQ(palette[3].kind, FILL_STOPS);
    ASSERT_EQ(palette[3].stops.size(), 3u);
    EXPECT_EQ(palette[3].stops[2], (refhost::Rgba{3, 3, 3, 255}));
    // Type "none" leaves the inside unpainted, yet the outline given with it survives, so the
    // slice can still be drawn as a bare contour.
    EXPECT_EQ(palette[4].kind, 0);
    EXPECT_TRUE(palette[4].outline);
    EXPECT_EQ(palette[4].outlineWidth, 25);  // 2.5 pixels in logical units
    // In the three-digit form each digit is doubled: "#abc" is aa, bb, cc. The fill is read
    // although no pie here is grouped.
    EXPECT_EQ(document.model.otherFill.colour1, (refhost::Rgba{0xaa, 0xbb, 0xcc, 255}));
}

// An outline has three states in a fill: given, null for none, and absent, which takes the
// chart's. Null and absent must stay distinct, or a single slice could not opt out of the chart's
// outline.
TEST(ChartDocument, ChartOutlineGoesToFillsThatSayNothingOfTheirs) {
    const ChartDocument document = read(R"({
        "outline": {"colour": "#ffffff", "width": 2},
        "categories": [{"name": "A", "fill": {"colour": "#ff0000", "outline": null}}, "B"],
        "series": [{"values": [1, 1], "fills": {"B": "#00ff00"}}]})");
    EXPECT_FALSE(document.model.palette[0].outline);
    EXPECT_TRUE(document.model.palette[1].outline);
    EXPECT_EQ(document.model.palette[1].outlineWidth, 2 * kUnitsPerPixel);
    // Slice fills are keyed by pie and category index, so "B" in the first series is {0, 1}. The
    // fill is a plain colour string, which says nothing of an outline and so takes the chart's.
    const refhost::Fill& sliceFill = document.model.sliceFills.at({0, 1});
    EXPECT_EQ(sliceFill.colour1, (refhost::Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(sliceFill.outline);
    // The document does not mention this fill at all; even the default one receives the chart's
    // outline.
    EXPECT_TRUE(document.model.otherFill.outline);
}

// Explosions are keyed by pie and slot. In the second series the order is 2, 0, 1, 3, 4 and
// grouping is after 2, so "other" lands in slot 1, the number that would otherwise belong to
// category B.
TEST(ChartDocument, ExplosionsPerPieAndPerSliceWithTheOtherSliceUnderItsSlot) {
    const ChartDocument document = read(R"({
        "categories": ["A", "B", "C", "D", "E"],
        "series": [{"values": [1, 1, 1, 1, 1], "explode": 10, "explosionRoom": 15},
                   {"values": [5, 4, 3, 2, 1], "otherAfter": 2, "order": [2, 0, 1, 3, 4],
                    "explode": {"A": 20, "other": 30}},
                   {"values": [1, 1, 1, 1, 1], "explode": [0, 5, null, 0, 0]}]})");
    const auto& explosions = document.model.explosions;
    // A single number is spread over every slice of its pie.
    for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(explosions.at({0, slot}), 10);
    EXPECT_EQ(*document.model.series[0].explosionAllowance, 15);
    EXPECT_EQ(explosions.at({1, 0}), 20);
    // Grouping after 2: the other slice takes the slot order[2] names.
    EXPECT_EQ(explosions.at({1, 1}), 30);
    EXPECT_EQ(explosions.at({2, 1}), 5);
    // A null in the list leaves the slice without an entry instead of storing a zero.
    EXPECT_EQ(explosions.count({2, 2}), 0u);
}

// Each level states only what it changes, and the model receives the merged result: the chart's
// labels in model.labels, and complete sets in sliceLabels for the slices that a series or its
// sliceLabels alter.
TEST(ChartDocument, LabelsMergeFromChartToSeriesToSlice) {
    const ChartDocument document = read(R"({
        "labels": {"font": {"family": "DejaVu Serif", "size": 14, "colour": "#123456"},
                   "name": {"placement": "inside"},
                   "percent": {"format": {"percent": true, "decimals": 1, "sumTo100": true}}},
        "categories": ["A", "B", "C"],
        "series": [{"values": [1, 2, 3],
                    "labels": {"value": {"placement": "outside", "font": {"weight": "bold"},
                               "format": {"decimals": 2, "thousands": " ", "prefix": "$", "suffix": " k"}}},
                    "sliceLabels": {"B": {"name": {"text": "Bee", "font": null}, "percent": false}}}]})");
    const refhost::ChartModel& model = document.model;
    // Chart level.
    EXPECT_EQ(model.labels.name.placement != LABEL_PLACEMENT_OUTSIDE, true);
    // Giving only a placement does not switch the piece off; the name stays shown as it is by
    // default.
    EXPECT_TRUE(model.labels.name.shown);
    // The font stated once for all labels is copied into the single pieces, where a lower level
    // can then override part of it.
    ASSERT_TRUE(model.labels.name.font.has_value());
    EXPECT_EQ(model.labels.name.font->family, "DejaVu Serif");
    EXPECT_EQ(model.labels.name.font->height, 14 * kUnitsPerPixel);
    EXPECT_TRUE(model.labels.percent.shown);
    EXPECT_TRUE(model.labels.percent.hostFormat->sumTo100);
    EXPECT_EQ(model.labels.percent.hostFormat->decimals, 1);
    // Series level: every slice of pie 0, the other slice too.
    const refhost::Labels& a = model.sliceLabels.at({0, 0});
    EXPECT_EQ(a.value.placement, LABEL_PLACEMENT_OUTSIDE);
    EXPECT_TRUE(a.value.shown);
    // The series gives only the weight, so this font is a blend: bold from the series, colour from
    // the chart.
    EXPECT_EQ(a.value.font->weight, 700);
    EXPECT_EQ(a.value.font->colour, (refhost::Rgba{0x12, 0x34, 0x56, 255}));  // from the chart
    const refhost::NumberStyle& money = *a.value.hostFormat;
    EXPECT_EQ(money.decimals, 2);
    // One field sets two: a string for "thousands" turns the grouping on and serves as the
    // separator.
    EXPECT_TRUE(money.thousands);
    EXPECT_EQ(money.thousandsSeparator, " ");
    EXPECT_EQ(money.prefix, "$");
    EXPECT_EQ(money.suffix, " k");
    // The series does not mention the percent, so the chart's setting has to be carried into the
    // slice's own set. Were it left out, the series' labels would hide it.
    EXPECT_TRUE(a.percent.shown);
    // The key -2 stands for the other slice. The entry is made although this series is not
    // grouped.
    EXPECT_EQ(model.sliceLabels.count({0, -2}), 1u);
    // Slice level on top.
    const refhost::Labels& b = model.sliceLabels.at({0, 1});
    // A null font removes the one inherited from the chart, whereas a missing font would have kept
    // it.
    EXPECT_FALSE(b.name.font.has_value());
    ASSERT_TRUE(b.name.richText.has_value());
    EXPECT_EQ((*b.name.richText)[0].text, "Bee");
    EXPECT_FALSE(b.percent.shown);
    // What the series set for the value survives the slice level, which changes only the name and
    // the percent.
    EXPECT_EQ(b.value.placement, LABEL_PLACEMENT_OUTSIDE);
}

// A percent piece without a format reads with one decimal, a value with
// every digit; null asks for the number plain, still written by the host.
TEST(ChartDocument, PercentPiecesDefaultToOneDecimal) {
    const ChartDocument document = read(R"({
        "labels": {"percent": true},
        "categories": ["A", "B"],
        "series": [{"values": [1, 2]}, {"values": [1, 2], "labels": {"percent": {"format": null}}}]})");
    const refhost::ChartModel& model = document.model;
    ASSERT_TRUE(model.labels.percent.hostFormat.has_value());
    EXPECT_TRUE(model.labels.percent.hostFormat->percent);
    EXPECT_EQ(model.labels.percent.hostFormat->decimals, 1);
    EXPECT_EQ(refhost::formatWithStyle(*model.labels.percent.hostFormat, 2.0 / 7), "28.6%");
    ASSERT_TRUE(model.labels.value.hostFormat.has_value());
    EXPECT_EQ(refhost::formatWithStyle(*model.labels.value.hostFormat, 1840000), "1840000");
    ASSERT_TRUE(model.sliceLabels.at({1, 0}).percent.hostFormat.has_value());
    EXPECT_EQ(refhost::formatWithStyle(*model.sliceLabels.at({1, 0}).percent.hostFormat, 2.0 / 7), "28.5714%");
    EXPECT_EQ(refhost::formatWithStyle(*model.sliceLabels.at({1, 0}).percent.hostFormat, 1e-9), "0.0000001%");
    EXPECT_TRUE(read(kMinimal).model.labels.percent.hostFormat.has_value());
}

// A slice of value 0 gets no label pieces, the other slice too when it
// gathers nothing, unless its own sliceLabels ask for them.
TEST(ChartDocument, SlicesOfValueZeroAreNotLabelledUnlessAsked) {
    const ChartDocument document = read(R"({
        "labels": {"percent": true},
        "categories": ["A", "B", "C", "D"],
        "series": [{"values": [3, 0, 0, 2], "sliceLabels": {"C": {"value": true}}},
                   {"values": [3, 1, 0, 0], "otherAfter": 2}]})");
    const refhost::ChartModel& model = document.model;
    // Looks a slice up by its own entry first and falls back on the chart's labels when it has
    // none. The flags come back in the order name, value, percent.
    auto shown = [&](int32_t pie, int32_t slice) {
        const auto own = model.sliceLabels.find({pie, slice});
        const refhost::Labels& labels = own != model.sliceLabels.end() ? own->second : model.labels;
        return std::vector<bool>{labels.name.shown, labels.value.shown, labels.percent.shown};
    };
    const std::vector<bool> none{false, false, false};
    EXPECT_EQ(shown(0, 0), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shown(0, 1), none);
    // Slice C has the value 0 but asks for its value label. That lifts the suppression as a whole:
    // the name and the percent return from the chart's labels along with it.
    EXPECT_EQ(shown(0, 2), (std::vector<bool>{true, true, true}));  // asked for
    EXPECT_EQ(shown(1, 1), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shown(1, -2), none);  // the other slice gathers only zeros
}

TEST(ChartDocument, FaultsNameTheirPath) {
    // Each text holds one fault, and the message starts with the path to it: brackets for list
    // elements, dots for fields. A fault in the outermost value, as in the last case, has no path.
    // Grouping after 1 needs the first 2 entries of the order to be categories 0 and 1, so an
    // order starting with 2 is refused at entry 0.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"categories": ["A"], "series": [{"values": [1]}], "hole": 120})",
         "hole: expected a whole number from 0 to 95, found 120"},
        {R"({"categories": ["A"], "series": [{"values": [1]}], "elevation": 12.5})",
         "elevation: expected a whole number, found 12.5"},
        {R"({"categories": ["A"], "series": [{"values": [1], "colour": 3}]})",
         "series[0].colour: unknown field"},
        {R"({"categories": ["A", "A"], "series": [{"values": [1, 1]}]})",
         "categories[1]: duplicate category name \"A\""},
        {R"({"categories": ["A", "B"], "series": [{"values": [1, -1]}]})",
         "series[0].values[1]: expected a number from 0 to"},
        {R"({"categories": ["A", "B"], "series": [{"values": [0, 0]}]})",
         "series[0]: the values add up to 0"},
        {R"({"categories": ["A", "B"], "series": [{"values": [1, 1], "order": [0, 0]}]})",
         "series[0].order[1]: category \"A\" is named twice"},
        {R"({"categories": ["A", "B", "C"], "series": [{"values": [1, 1, 1], "order": [2, 0, 1], "otherAfter": 1}]})",
         "series[0].order[0]: with grouping after 1 categories, the first 2 entries must be the categories 0 to 1"},
        {R"({"categories": ["A"], "series": [{"values": [1], "fills": {"Z": "#fff"}}]})",
         "series[0].fills.Z: no category is named \"Z\""},
        {R"({"categories": ["A"], "series": [{"values": [1], "explode": {"other": 5}}]})",
         "series[0].explode.other: this series has no other slice"},
        {R"({"categories": ["A"], "series": [{"values": [1]}], "palette": [{"type": "linear", "colours": ["#fff"]}]})",
         "palette[0].colours: expected 2 colours, found 1"},
        {R"({"categories": ["A"], "series": [{"values": [1]}], "background": "white"})",
         "background: \"white\" is not a colour"},
        {R"({"categories": ["A"], "series": [{"values": [1]}], "labels": {"percent": {"format": {"sumTo100": true}}}})",
         "labels.percent.format.sumTo100: needs \"percent\": true"},
        {R"({"categories": ["A"], "series": [{"values": [1], "labels": {"name": {"placement": "above"}}}]})",
         "series[0].labels.name.placement: unknown placement \"above\""},
        {R"([1, 2])", "expected an object, found an array"},
    };
    for (const auto& [text, expected] : cases) {
        const std::string message = failure(text);
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the message begins with the expected text. A case may thus leave out the tail, such as
        // the upper limit for a value.
        EXPECT_EQ(message.rfind(expected, 0), 0u) << "document: " << text << "\nmessage: " << message;
    }
}

// The number in a format read from its JSON text.
std::string formatted(const char* formatText, double number) {
    const json format = json::parse(formatText);
    return refhost::formatWithStyle(pie_render::readNumberStyle(pie_render::JsonCursor(format, "format")), number);
}

// A stated format is honoured exactly, and what it leaves open shows every
// significant digit up to 15, never an exponent.
TEST(NumberFormat, StatedFormatsAreHonouredExactlyAndNeverWriteAnExponent) {
    const struct {
        const char* format;
        double number;
        const char* text;
    } cases[] = {
        {"{}", 1234567, "1234567"},
        {"{}", 1e15, "1000000000000000"},
        {"{}", 0.00004, "0.00004"},
        {"{}", 186.4, "186.4"},
        {R"({"thousands": true})", 1840000, "1,840,000"},
        {R"({"thousands": true})", 1234567.25, "1,234,567.25"},
        {R"({"thousands": true, "decimals": 0})", 1840000.4, "1,840,000"},
        {R"({"thousands": true, "decimals": 2})", 1840000, "1,840,000.00"},
        {R"({"thousands": " ", "decimalPoint": ","})", 1204.5, "1 204,5"},
        {R"({"thousands": ".", "decimalPoint": ",", "decimals": 2})", 999999999999999, "999.999.999.999.999,00"},
        {R"({"prefix": "$", "thousands": true})", 1e15, "$1,000,000,000,000,000"},
        {R"({"percent": true})", 0.125, "12.5%"},
        {R"({"suffix": " kWh"})", -0.0, "0 kWh"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatted(c.format, c.number), c.text) << c.format << " " << c.number;
}

// Compact numbers: large values written short in a unit, by magnitude or
// always in one, with the units' suffixes settable.
TEST(NumberFormat, CompactNumbersAreWrittenShort) {
    const struct {
        const char* format;
        double number;
        const char* text;
    } cases[] = {
        {R"({"compact": true})", 1.461e12, "1.46 tn"},
        {R"({"compact": "bn", "thousands": true})", 1.461e12, "1,461 bn"},
        {R"({"compact": true})", 3.2e6, "3.2 M"},
        {R"({"compact": true})", 12500, "12.5 k"},
        {R"({"compact": true})", 1000, "1 k"},
        {R"({"compact": true})", 999950, "1 M"},  // not "1000 k"
        {R"({"compact": true})", 950, "950"},
        {R"({"compact": true})", -12500, "-12.5 k"},
        {R"({"compact": true})", 1e15, "1000 tn"},
        {R"({"compact": "k"})", 500, "0.5 k"},
        {R"({"compact": true, "decimals": 2})", 3.2e6, "3.20 M"},
        {R"({"compact": true, "decimals": 0, "decimalPoint": ","})", 3.6e6, "4 M"},
        {R"({"compact": true, "decimalPoint": ","})", 3.25e6, "3,25 M"},
        {R"({"compact": true, "prefix": "$", "suffix": " a year", "compactSuffixes": {"M": "m"}})", 3.2e6, "$3.2m a year"},
        {R"({"compact": false})", 3.2e6, "3200000"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatted(c.format, c.number), c.text) << c.format << " " << c.number;
    EXPECT_NE(failure(R"({"categories": ["A"], "series": [{"values": [1]}],
        "labels": {"value": {"format": {"compact": "G"}}}})").find("unknown unit \"G\""), std::string::npos);
    EXPECT_NE(failure(R"({"categories": ["A"], "series": [{"values": [1]}],
        "labels": {"percent": {"format": {"percent": true, "compact": true}}}})").find("a percentage is not written compact"),
              std::string::npos);
}

// A field the chart accepts but cannot use is named in a warning; the
// chart is drawn all the same.
TEST(ChartDocument, FieldsWithoutEffectAreNamed) {
    const char* const abc = R"("categories": ["A", "B", "C"])";
    // Several settings appear twice, once where they do nothing and once in a chart that uses
    // them, which must give no warning. Stating a default, such as the flat kind, is not worth a
    // warning either. Grouping after 3 leaves none of the 3 categories to gather.
    const struct {
        const char* fields;
        const char* series;  // one series unless stated
        std::vector<std::string> warnings;  // each a warning's beginning
    } cases[] = {
        {R"("elevation": 40, "depth": 30)", "", {"elevation: has no effect on a flat chart", "depth: has no effect on a flat chart"}},
        {R"("kind": "3d", "elevation": 40, "depth": 30)", "", {}},
        {R"("sizeBy": "area")", "", {"sizeBy: has no effect on a chart of one pie"}},
        {R"("sizeBy": "area")", R"(, {"values": [2, 2, 3]})", {}},
        {R"("titleFont": {"size": 9})", R"(, {"values": [2, 2, 3], "title": "T"})",
         {"titleFont: has no effect while the pies have no titles", "series[1].title: has no effect while"}},
        {R"("titles": "above", "titleFont": {"size": 9})", "", {}},
        {R"("otherFill": "#777777")", "", {"otherFill: has no effect when no pie is grouped"}},
        {R"("otherFill": "#777777", "otherAfter": 2)", "", {}},
        {R"("otherAfter": 3)", "", {"otherAfter: has no effect when it is not below the number of categories (3)"}},
        {R"("otherAfter": 1, "otherBelow": 20)", "", {"otherAfter: has no effect with \"otherBelow\""}},
        {R"("labelLayout": "placed", "leaderLine": {"width": 2})", "", {"leaderLine: has no effect with \"labelLayout\": \"placed\""}},
        {R"("legend": {"position": "none", "font": {"size": 9}})", "", {"legend.font: has no effect without a legend"}},
        {R"("legend": {"valueFormat": {"decimals": 1}, "percentFormat": {"decimals": 1}})", "",
         {"legend.valueFormat: has no effect when \"show\" lists no \"value\"", "legend.percentFormat: has no effect"}},
        {R"("legend": {"show": ["value"], "valueFormat": {"decimals": 1}})", "", {}},
        {R"("hole": 50, "centreText": {"text": "Total", "format": {"decimals": 1}})", "",
         {"centreText.format: has no effect when the text has no {total}"}},
        {R"("direction": "clockwise")", "", {}},
        {R"("kind": "flat")", "", {}},
    };
    for (const auto& c : cases) {
        // The first series is fixed, and c.series is pasted in right after it, which is why a
        // second series in the table starts with a comma.
        const std::string text = "{" + std::string(c.fields) + ", " + abc + R"(, "series": [{"values": [1, 2, 3]})" +
                                 c.series + "]}";
        const auto warnings = read(text).warnings;
        // Must stop the test on a mismatch: the loop below runs over the warnings found and would
        // read past the end of the expected ones. The first warning is added to the output only if
        // there is one, as indexing an empty list is undefined.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << c.fields << (warnings.empty() ? "" : ": " + warnings[0]);
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(warnings[i].rfind(c.warnings[i], 0), 0u) << warnings[i];
    }
}

TEST(JsonPosition, ByteCountsBecomeLinesAndCharacterColumns) {
    const std::string text = "{\n  \"a\": 1,\n  \"\xc3\xa9t\xc3\xa9\": x\n}";
    struct Case {
        std::size_t byteCount, line, column;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {5, 2, 3}, {24, 3, 10}};
    for (const Case& c : cases) {
        const pie_render::TextPosition at = pie_render::positionOfByte(text, c.byteCount);
        EXPECT_EQ(at.line, c.line) << c.byteCount;
        EXPECT_EQ(at.column, c.column) << c.byteCount;
    }
    try {
        pie_render::parseDocument(text);
        FAIL() << "no syntax error";
    } catch (const pie_render::SyntaxError& error) {
        // The x stands on line 3; with the two-byte letters it is column 10.
        EXPECT_EQ(std::string(error.what()).rfind("3:10: syntax error", 0), 0u) << error.what();
    }
}

// What the parser reports without a place, or not at all.
TEST(JsonPosition, NumbersBeyondTheDoubleRangeAndNulBytesAreSyntaxErrorsAtTheirPlace) {
    struct Case {
        std::string text;
        const char* start;
    } cases[] = {
        {std::string("{\"a\": 1}\0{\"b\"}}}", 16), "1:9: a NUL byte"},
        {std::string("{\"a\": \"x\0y\"}", 12), "1:9: a NUL byte"},
        {"{\"a\": [1, 2e400]}", "1:11: the number 2e400 is beyond the range"},
        {"{\"s\": \"-1 2 3\", \"t\": \"\\\"4\",\n  \"v\": [0.5,\n -1e999]}", "3:2: "},
        {"[1, 2, 3, 1", "1:12: syntax error"},
    };
    // An integer of 400 digits has no exponent to give it away, yet it exceeds the largest double,
    // about 1.8e308.
    std::string nines(400, '9');
    const std::string wideInteger = "{\"v\": [" + nines + "]}";
    for (const Case& c : cases) {
        try {
            pie_render::parseDocument(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const pie_render::SyntaxError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.start, 0), 0u) << error.what();
        }
    }
    // Only the kind of error is checked here, not its place.
    EXPECT_THROW(pie_render::parseDocument(wideInteger), pie_render::SyntaxError);
}

}  // namespace
