// The chart callbacks answered from the model, and the chart description.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "services_fixture.h"

namespace {

using refhost::ChartModel;
using refhost::Fill;
using refhost::Font;
using refhost::Host;
using refhost::Piece;
using refhost::Rgba;
using refhosttest::Calls;
using refhosttest::kindsOf;

// An opaque colour with every other field left at its default. The tests tell these fills apart by
// the red byte alone.
Fill solid(uint8_t r, uint8_t g, uint8_t b) {
    Fill fill;
    fill.colour1 = Rgba{r, g, b, 255};
    return fill;
}

// Two series over the same four categories, both adding up to 10, one falling and one rising.
// Grouping, fills and labels are left at their defaults for each test to set.
ChartModel fourCategories() {
    ChartModel model;
    model.categories = {"north", "south", "east", "west"};
    model.series = {{"2025", {4, 3, 2, 1}}, {"2026", {1, 2, 3, 4}}};
    return model;
}

// The method table holds plain function pointers, which cannot carry captured state, so the count
// is a global. A test sets it to 0 before the disposal it counts.
int destroyed = 0;
void DORNA_CALL countDestroy(PiePlot*) { ++destroyed; }

TEST(PlotObjects, HeaderSortContextZeroTailAndCopiedTable) {
    Host host;
    ChartHost* h = host.chartHost();
    PlotMethods methods{};
    methods.destroyPlot = countDestroy;
    const auto size = static_cast<int32_t>(sizeof(PiePlot));  // 84 on 32-bit hosts
    // One byte too few: the request gives null and is also recorded as a violation, which is why
    // this test cannot ask for a clean host at the end.
    EXPECT_EQ(h->createPlotObject(h, &methods, &host.chart()->bounds, size - 1), nullptr);
    EXPECT_EQ(host.violations().size(), 1u) << "a size below the plot object is refused";

    // The 16 extra bytes stand for data a plug-in keeps behind the plot object; the host must zero
    // them as well.
    PiePlot* plot = h->createPlotObject(h, &methods, &host.chart()->bounds, size + 16);
    ASSERT_NE(plot, nullptr);
    // Had the host kept only the caller's pointer, disposePlot would now find null and the count
    // below would stay 0.
    methods.destroyPlot = nullptr;  // the host holds its own copy
    // All eight bytes are compared, including the final zero, so a string comparison would not do.
    EXPECT_EQ(std::memcmp(plot->hostHeader, "REFHOST\0", 8), 0);
    // This is the pointer that sortByKey takes as its first argument, so the plot carries what it
    // needs for sorting.
    EXPECT_EQ(plot->sortContext, static_cast<void*>(&host));
    // Past the mark, every byte but the sort context is zero.
    std::vector<unsigned char> bytes(static_cast<size_t>(size + 16));
    std::memcpy(bytes.data(), plot, bytes.size());
    // The sort context is a real pointer and so not zero. It is blanked in the copy, not in the
    // plot, which leaves one plain loop over the rest.
    std::memset(bytes.data() + offsetof(PiePlot, sortContext), 0, sizeof(void*));
    for (size_t i = 8; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_EQ(host.lastCreatedObject(), plot);
    ASSERT_NE(host.methodsOf(plot), nullptr);
    EXPECT_EQ(host.live().plots, 1);
    destroyed = 0;
    host.disposePlot(plot);
    EXPECT_EQ(destroyed, 1) << "destroyPlot through the copied table";
    // Disposal also forgets the object, so the host does not hand out a pointer to a plot that is
    // gone.
    EXPECT_EQ(host.lastCreatedObject(), nullptr);
    EXPECT_EQ(host.live().plots, 0);
}

// The choice runs from the most specific fill to the least: the slice's own, the other slice's,
// the model's palette, then a palette built into the host. Each expectation below is settled at a
// different stage or by a different grouping count.
TEST(SliceStyles, OwnFillThenOtherSliceThenPaletteThenBuiltIn) {
    ChartModel model = fourCategories();
    model.series[0].otherAfter = 2;
    model.series[0].order = std::vector<int32_t>{3, 2, 1, 0};  // the other slice sits at order[2] = 1
    model.series[1].otherAfter = 4;  // not below the category count: the chart's 1 applies
    model.otherAfter = 1;
    model.otherFill = solid(9, 9, 9);
    model.palette = {solid(1, 0, 0), solid(2, 0, 0), solid(3, 0, 0)};
    model.sliceFills[{0, 3}] = solid(7, 7, 7);
    Host host(model);
    ChartHost* h = host.chartHost();
    // Checks that the callback succeeds and gives back only the red byte, which is enough to name
    // the fill.
    auto colourOf = [&](int32_t pie, int32_t slice) {
        SliceStyle style{};
        EXPECT_EQ(h->getSliceStyle(h, host.chart(), pie, slice, &style), 1);
        return static_cast<int>(style.colour1[0]);
    };
    // Without its own fill this slice would take palette entry 3 mod 3 = 0 and answer 1.
    EXPECT_EQ(colourOf(0, 3), 7);
    EXPECT_EQ(colourOf(0, 1), 9);
    // Neither an own fill nor the other slice, so it takes palette[2], whose red is 3.
    EXPECT_EQ(colourOf(0, 2), 3);
    // The series' count of 4 does not apply to four categories, so the chart's 1 does, and
    // order[1] = 1 is the other slice.
    EXPECT_EQ(colourOf(1, 1), 9) << "order[1] of the default order";
    EXPECT_EQ(colourOf(1, 3), 1) << "the palette cycles";
    // What it answers, asked without a callback.
    for (const auto& [pie, slice] : {std::pair{0, 3}, {0, 1}, {0, 2}, {1, 1}, {1, 3}})
        EXPECT_EQ(host.sliceFill(pie, slice).colour1.r, colourOf(pie, slice)) << pie << "," << slice;

    // No palette in the model at all: neighbouring slices must still differ in colour.
    Host plain(fourCategories());
    ChartHost* p = plain.chartHost();
    SliceStyle a{}, b{};
    p->getSliceStyle(p, plain.chart(), 0, 0, &a);
    p->getSliceStyle(p, plain.chart(), 0, 1, &b);
    EXPECT_EQ(a.fillKind, FILL_SOLID);
    EXPECT_NE(std::memcmp(a.colour1, b.colour1, 4), 0) << "a built-in palette";
}

// Asks for labels as the plug-in would and reads the text back out of the record lists.
class Labels : public ::testing::Test {
protected:
    using LabelSlot = decltype(ChartHost::getNameLabel);
    // The slot is a pointer to a member of ChartHost that is itself a function pointer. The name,
    // value and percent callbacks share one signature, so this helper serves all three.
    LabelSpec ask(Host& host, LabelSlot ChartHost::*slot, int32_t pie, int32_t slice) {
        LabelSpec spec;
        // A field the host forgets would keep the 0xAB pattern and fail the checks for 0 or null.
        // Zeroing the spec here would hide that.
        std::memset(&spec, 0xAB, sizeof spec);  // every field must be written
        ChartHost* h = host.chartHost();
        EXPECT_EQ((h->*slot)(h, host.chart(), pie, slice, &spec), 1);
        return spec;
    }
    static std::vector<std::string> textsOf(const Calls& calls, RecordList list) {
        std::vector<std::string> texts;
        // Relies on at() giving null past the last record, so the list's length is not needed.
        for (int32_t i = 0; DisplayRecord* r = calls.at(list, i); ++i)
            if (r->kind == REC_TEXT)
                texts.emplace_back(r->as.text.text, static_cast<size_t>(r->as.text.length));
        return texts;
    }
};

TEST_F(Labels, EveryFieldComesFromThePiece) {
    ChartModel model = fourCategories();
    Piece& value = model.labels.value;
    value.shown = true;
    value.placement = 2;
    value.font = Font{"Serif", 14, 700, true, {1, 2, 3, 255}};
    // Only having a format matters here: an engaged optional sets useHostFormat, and its contents
    // are not checked.
    value.hostFormat = refhost::NumberStyle{};
    Host host(model);
    const LabelSpec spec = ask(host, &ChartHost::getValueLabel, 0, 1);
    EXPECT_EQ(spec.placement, 2);
    EXPECT_EQ(spec.shown, 1);
    EXPECT_EQ(spec.hasFont, 1);
    EXPECT_EQ(spec.font.height, 14);
    // Only the height can be read straight from the font block; the family has to be decoded.
    EXPECT_EQ(refhost::decodeFont(spec.font).family, "Serif");
    EXPECT_EQ(spec.useHostFormat, 1);
    EXPECT_EQ(spec.richText, nullptr);
    EXPECT_EQ(spec.hasRichText, 0);

    // The percent piece was left at its defaults, so this checks that the zeros are really written
    // over the 0xAB pattern.
    const LabelSpec hidden = ask(host, &ChartHost::getPercentLabel, 0, 1);
    EXPECT_EQ(hidden.placement, 0);
    EXPECT_EQ(hidden.shown, 0);
    EXPECT_EQ(hidden.hasFont, 0);
    EXPECT_EQ(hidden.useHostFormat, 0);
    EXPECT_EQ(hidden.richText, nullptr);
    EXPECT_EQ(hidden.hasRichText, 0);
}

TEST_F(Labels, TheNamePieceIsTheCategoryNameAsRichText) {
    ChartModel model = fourCategories();
    model.labels.name.shown = true;
    model.labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
    model.labels.name.font = Font{};
    // Settings for a single slice stand in front of the chart's pieces. This one has the flag
    // without any text, and the answer must be hasRichText 1 with a null list.
    model.sliceLabels[{1, 2}].name.richTextFlagOnly = true;
    // Starts from the chart's name piece so that it is shown and placed, then gets text of its own
    // in two runs, of which only the second has a font.
    model.sliceLabels[{1, 3}].name = model.labels.name;
    model.sliceLabels[{1, 3}].name.richText = refhost::RichText{{std::nullopt, "W"}, {Font{}, "est"}};
    // Pieces not shown are never drawn: no rich text, theirs or the name.
    model.sliceLabels[{1, 0}].name.richText = refhost::RichText{{std::nullopt, "unseen"}};
    model.sliceLabels[{1, 1}].name = model.labels.name;
    // Marked as shown, but with no placement; that counts as not shown, just as the piece above
    // that was never marked.
    model.sliceLabels[{1, 1}].name.placement = LABEL_PLACEMENT_NONE;
    Host host(model);
    Calls calls(host);

    const LabelSpec south = ask(host, &ChartHost::getNameLabel, 0, 1);
    ASSERT_EQ(south.hasRichText, 1);
    // The piece's font comes first, then the category name as its text.
    EXPECT_EQ(kindsOf(calls, south.richText), (std::vector<int32_t>{REC_FONT, REC_TEXT}));
    EXPECT_EQ(textsOf(calls, south.richText), std::vector<std::string>{"south"});

    // The pieces it answers from, asked without a callback.
    EXPECT_EQ(host.sliceLabels(0, 1).name.placement, LABEL_PLACEMENT_OUTSIDE);
    EXPECT_TRUE(host.sliceLabels(1, 2).name.richTextFlagOnly);
    EXPECT_FALSE(host.sliceLabels(1, 1).name.richTextFlagOnly);

    // -2 is the id of the other slice. It has no category to take a name from, so the host
    // supplies the text.
    const LabelSpec other = ask(host, &ChartHost::getNameLabel, 0, -2);
    EXPECT_EQ(textsOf(calls, other.richText), std::vector<std::string>{"Other"});

    const LabelSpec flagOnly = ask(host, &ChartHost::getNameLabel, 1, 2);
    EXPECT_EQ(flagOnly.hasRichText, 1);
    EXPECT_EQ(flagOnly.richText, nullptr);

    for (const int32_t unseen : {0, 1}) {
        const LabelSpec hidden = ask(host, &ChartHost::getNameLabel, 1, unseen);
        EXPECT_EQ(hidden.hasRichText, 0) << unseen;
        EXPECT_EQ(hidden.richText, nullptr) << unseen;
    }

    const LabelSpec own = ask(host, &ChartHost::getNameLabel, 1, 3);
    // A run with a font gives FONT then TEXT, one without gives TEXT alone. The piece's own font
    // is not put in front when it has rich text.
    EXPECT_EQ(kindsOf(calls, own.richText), (std::vector<int32_t>{REC_TEXT, REC_FONT, REC_TEXT}));
    EXPECT_EQ(textsOf(calls, own.richText), (std::vector<std::string>{"W", "est"}));

    // The host's own lists are neither counted nor the plug-in's to release.
    EXPECT_TRUE(host.clean());
    RecordList copy = host.services()->copyRecordList(host.services(), south.richText);
    // The copy belongs to the caller, so its two records, font and text, are counted until it is
    // freed.
    EXPECT_EQ(host.live().records, 2);
    calls.free(&copy);
    // Freed through a second handle, since free() nulls the one it is given. The host refuses to
    // release its own list and records one violation.
    RecordList hostList = south.richText;
    calls.free(&hostList);
    EXPECT_EQ(host.violations().size(), 1u);
}

TEST_F(Labels, TitlesComeFromTheSeriesWhateverTheTitleMode) {
    ChartModel model = fourCategories();
    model.titleMode = 0;
    model.titleFont = Font{"Title", 20, 400, false, {}};
    model.series[1].title = refhost::RichText{{std::nullopt, "Second year"}};
    // A series with an empty name and no title is the case that must give no rich text.
    model.series.push_back({"", {1, 1, 1, 1}});
    Host host(model);
    Calls calls(host);
    // Slice -1 asks for the title of the pie. Without a title of its own, the series' name is
    // used, in the model's title font.
    const LabelSpec named = ask(host, &ChartHost::getNameLabel, 0, -1);
    ASSERT_EQ(named.hasRichText, 1);
    EXPECT_EQ(kindsOf(calls, named.richText), (std::vector<int32_t>{REC_FONT, REC_TEXT}));
    EXPECT_EQ(calls.at(named.richText, 0)->as.font.height, 20);
    EXPECT_EQ(textsOf(calls, named.richText), std::vector<std::string>{"2025"});
    // The series' own title wins over its name, 2026.
    const LabelSpec titled = ask(host, &ChartHost::getNameLabel, 1, -1);
    EXPECT_EQ(textsOf(calls, titled.richText), std::vector<std::string>{"Second year"});
    const LabelSpec none = ask(host, &ChartHost::getNameLabel, 2, -1);
    EXPECT_EQ(none.hasRichText, 0);
    EXPECT_EQ(none.richText, nullptr);
    EXPECT_TRUE(host.clean());
}

// For a slice the answer is its own explosion, or 0 if it has none. Slice -1 asks instead for the
// room the whole pie needs: the largest explosion, never below 0, unless the series states an
// allowance.
TEST(Explosions, PerSliceAndTheRoomForThePie) {
    ChartModel model = fourCategories();
    model.explosions[{0, 1}] = 25;
    model.explosions[{0, 2}] = 10;
    model.explosions[{1, 0}] = -5;
    // No stated allowance, so the room must come from the explosions. The only one is -5, which is
    // raised to 0.
    model.series[1].explosionAllowance = std::nullopt;
    model.series.push_back({"third", {1, 1, 1, 1}});
    // This series has no explosions, so the 40 can only come from the allowance.
    model.series[2].explosionAllowance = 40;
    Host host(model);
    ChartHost* h = host.chartHost();
    EXPECT_EQ(h->getExplosion(h, host.chart(), 0, 1), 25);
    EXPECT_EQ(h->getExplosion(h, host.chart(), 0, 3), 0);
    // The larger of 25 and 10.
    EXPECT_EQ(h->getExplosion(h, host.chart(), 0, -1), 25);
    EXPECT_EQ(h->getExplosion(h, host.chart(), 1, -1), 0) << "never below 0";
    EXPECT_EQ(h->getExplosion(h, host.chart(), 2, -1), 40);
    for (const auto& [pie, slice] : {std::pair{0, 1}, {0, 3}, {0, -1}, {1, 0}, {2, -1}})
        EXPECT_EQ(host.explosion(pie, slice), h->getExplosion(h, host.chart(), pie, slice));
}

TEST(Sorting, StableWithNaNLastAndAnyInputSafe) {
    Host host;
    ChartHost* h = host.chartHost();
    const double nan = std::nan("");
    const double keys[6] = {2.0, nan, 1.0, 2.0, -1.0, 1.0};
    int32_t indices[6] = {0, 1, 2, 3, 4, 5};
    h->sortByKey(&host, keys, indices, 6);
    // The keys in order are -1 at 4, then 1.0 at 2 and 5, then 2.0 at 0 and 3, with NaN at 1.
    // Equal keys keep the order their indices had.
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 6), (std::vector<int32_t>{4, 2, 5, 0, 3, 1}));

    int32_t wild[4] = {7, -3, 1, 0};  // indices outside the keys sort last
    h->sortByKey(&host, keys, wild, 4);
    // Only index 0 has a usable key. 7 and -3 have none and index 1 has NaN; they rank alike, so
    // the three keep the order they came in.
    EXPECT_EQ(std::vector<int32_t>(wild, wild + 4), (std::vector<int32_t>{0, 7, -3, 1}));
    h->sortByKey(&host, keys, indices, 0);
    h->sortByKey(&host, keys, indices, -5);
    // A null key or index array is ignored even with a positive count.
    h->sortByKey(&host, nullptr, nullptr, 3);
}

TEST(ChartDescription, BuiltFromTheModelWithSafeArrays) {
    ChartModel model = fourCategories();
    model.chartKind = CHART_KIND_3D;
    model.holePercent = 30;
    // The two missing values are filled with 0, so reading one value per category stays in bounds,
    // and the total becomes 5 + 6 = 11.
    model.series[0].values = {5, 6};           // shorter than the categories
    model.series[0].order = std::vector<int32_t>{2};  // completed with 0, 1, 3
    // A stated total is passed on as it is, although the values of this series add up to 10.
    model.series[1].total = 99.0;
    Host host(model);
    const ChartDesc* chart = host.chart();
    EXPECT_EQ(chart->chartKind, CHART_KIND_3D);
    EXPECT_EQ(chart->holePercent, 30);
    EXPECT_EQ(chart->seriesCount, 2);
    EXPECT_EQ(chart->categoryCount, 4);
    EXPECT_NE(chart->measureContext, nullptr);
    EXPECT_EQ(chart->bounds.width, 400);
    EXPECT_EQ(chart->bounds.height, 300);
    const SeriesDesc* first = host.seriesDesc(0);
    // The host gives out the entry in the chart's own array, not a copy of it.
    ASSERT_EQ(first, &chart->series[0]);
    EXPECT_EQ(std::vector<double>(first->values, first->values + 4), (std::vector<double>{5, 6, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(first->order, first->order + 4), (std::vector<int32_t>{2, 0, 1, 3}));
    EXPECT_EQ(first->total, 11.0);
    EXPECT_EQ(host.seriesDesc(1)->total, 99.0);
    EXPECT_EQ(std::vector<int32_t>(host.seriesDesc(1)->order, host.seriesDesc(1)->order + 4),
              (std::vector<int32_t>{0, 1, 2, 3}));
    // One past the last series and one before the first both answer null.
    EXPECT_EQ(host.seriesDesc(2), nullptr);
    EXPECT_EQ(host.seriesDesc(-1), nullptr);
}

}  // namespace
