// The pies as creation leaves them: view factors, size by value, titles,
// outside-label room, and the order in which the host is asked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using Lines = std::vector<std::string>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class PieModel : public modeltest::PluginTest {
protected:
    // Creates the chart, hands the pies to check, then disposes of the plot.
    template <typename Check>
    void withPies(const refhost::ChartModel& model, Check check) {
        refhost::Host host(model);
        PiePlot* plot = create(host);
        // A failed ASSERT here leaves withPies only, so a test that loops over cases goes on to
        // the next one.
        ASSERT_NE(plot, nullptr);
        // check runs before the plot is disposed of, so the pies and their lists are valid only
        // inside it and must not be kept.
        check(plot->pies, host);
        host.disposePlot(plot);
        EXPECT_TRUE(host.clean());
    }
};

// One view setting and the factors expected from it: yScale is the sine of the elevation, and
// depthScale is the depth as a fraction times (1 - yScale).
struct ViewCase {
    int32_t chartKind;
    int32_t elevation;
    int32_t depthPercent;
    double yScale;
    double depthScale;
};

// The least tilt of a 3D chart, 0.01 radians: elevations of 0 and below are expected to give this
// sine, so the pie never becomes a line of no height.
const double kSin001 = std::sin(0.01);

// An elevation of 30 with depth 20 gives sin 30° = 0.5 and 0.2 * (1 - 0.5) = 0.1. Elevations above
// 90 count as 90: 120 must give 1.0, not its own sine of about 0.87. A negative depth is not
// clamped and gives a negative scale. Chart kinds other than CHART_KIND_3D give 1 and 0 whatever
// the elevation and depth are.
const ViewCase kViewCases[] = {
    {CHART_KIND_3D, 0, 20, kSin001, 0.2 * (1.0 - kSin001)},
    {CHART_KIND_3D, -40, 20, kSin001, 0.2 * (1.0 - kSin001)},
    {CHART_KIND_3D, 1, 50, std::sin(0.017453292519943295), 0.5 * (1.0 - std::sin(0.017453292519943295))},
    {CHART_KIND_3D, 30, 20, 0.5, 0.1},
    {CHART_KIND_3D, 30, -10, 0.5, -0.05},
    {CHART_KIND_3D, 90, 40, 1.0, 0.0},
    {CHART_KIND_3D, 120, 40, 1.0, 0.0},
    {0, 30, 20, 1.0, 0.0},
    {4, 0, 80, 1.0, 0.0},
    {-5, 120, 80, 1.0, 0.0},
};

TEST_F(PieModel, ViewFactorsFollowElevationAndDepthOfThreeDimensionalCharts) {
    for (const ViewCase& c : kViewCases) {
        SCOPED_TRACE("kind " + std::to_string(c.chartKind) + " elevation " +
                     std::to_string(c.elevation) + " depth " + std::to_string(c.depthPercent));
        refhost::ChartModel model = modeltest::oneSeries({1.0, 2.0});
        // A second, equal series shows that the factors are set on each pie, not just on the
        // first.
        model.series.push_back(model.series[0]);
        model.chartKind = c.chartKind;
        model.elevation = c.elevation;
        model.depthPercent = c.depthPercent;
        withPies(model, [&](const PieInfo* pies, refhost::Host&) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(pies[i].radiusScale, 1.0);
                EXPECT_NEAR(pies[i].yScale, c.yScale, 1e-15);
                EXPECT_NEAR(pies[i].depthScale, c.depthScale, 1e-15);
                EXPECT_EQ(pies[i].cx, 0) << "no geometry before the first layout";
                EXPECT_EQ(pies[i].rx, 0);
            }
        });
    }
}

// totals holds one series total per pie and factors the multiplier expected for the pie at the
// same index, so both lists must have the same length.
struct SizeCase {
    const char* name;
    int32_t sizeMode;
    int32_t chartKind;
    std::vector<double> totals;
    std::vector<double> factors;  // expected multiplier of the sized scales
};

// The smallest positive total is the reference. While the largest is at most 5 times the
// reference, a pie's factor is total / reference: 20, 10, 40 give 2, 1, 4. Beyond that, totals map
// linearly so that the reference gives 1 and the largest 6: for 10, 60, 35 the last is 1 + 5 * 25
// / 50 = 3.5. A total below the reference falls under 1, as 0 beside 10 and 110 gives 0.5. Area
// mode takes the square root of the factor.
const SizeCase kSizeCases[] = {
    {"one series", 1, 0, {7.0}, {1.0}},
    {"ratio exactly 5", 1, 0, {10.0, 50.0}, {1.0, 5.0}},
    {"ratio 6: linear", 1, 0, {10.0, 60.0, 35.0}, {1.0, 6.0, 3.5}},
    {"smallest later", 1, 0, {20.0, 10.0, 40.0}, {2.0, 1.0, 4.0}},
    {"any other mode sizes the radius", 7, 0, {10.0, 20.0}, {1.0, 2.0}},
    {"negative mode sizes the radius", -1, 0, {10.0, 20.0}, {1.0, 2.0}},
    {"area", SIZE_MODE_AREA, 0, {10.0, 40.0}, {1.0, 2.0}},
    {"area, linear", SIZE_MODE_AREA, 0, {10.0, 60.0}, {1.0, std::sqrt(6.0)}},
    {"depth", SIZE_MODE_DEPTH, CHART_KIND_3D, {10.0, 30.0}, {1.0, 3.0}},
    {"depth on a flat chart", SIZE_MODE_DEPTH, 0, {10.0, 30.0}, {1.0, 1.0}},
    {"off", SIZE_MODE_NONE, 0, {10.0, 30.0}, {1.0, 1.0}},
    {"first total 0", 1, 0, {0.0, 10.0, 30.0}, {1.0, 1.0, 1.0}},
    {"later total 0, ratio rule", 1, 0, {10.0, 0.0, 20.0}, {1.0, 0.0, 2.0}},
    {"later total 0, linear rule", 1, 0, {10.0, 0.0, 110.0}, {1.0, 0.5, 6.0}},
    // Factors not above 0, and NaN, count as 0: the pie is drawn as nothing.
    {"later negative total", 1, 0, {10.0, -5.0}, {1.0, 0.0}},
    {"negative factor, linear rule", 1, 0, {10.0, -50.0, 100.0}, {1.0, 0.0, 6.0}},
    {"negative factor under area", SIZE_MODE_AREA, 0, {10.0, -50.0, 100.0},
     {1.0, 0.0, std::sqrt(6.0)}},
    {"negative factor under depth", SIZE_MODE_DEPTH, CHART_KIND_3D, {10.0, -5.0}, {1.0, 0.0}},
    {"later NaN total", 1, 0, {10.0, kNaN, 20.0}, {1.0, 0.0, 2.0}},
    {"later NaN total under area", SIZE_MODE_AREA, 0, {10.0, kNaN}, {1.0, 0.0}},
    // Near the top of the double range the linear rule still maps onto 1 to 6.
    {"largest totals, radius", 1, 0, {1.0, 4e307, 2e307}, {1.0, 6.0, 3.5}},
    {"largest totals, area", SIZE_MODE_AREA, 0, {1.0, 4e307}, {1.0, std::sqrt(6.0)}},
    {"largest totals, depth", SIZE_MODE_DEPTH, CHART_KIND_3D, {1.0, 4e307}, {1.0, 6.0}},
    {"largest total and most negative", 1, 0, {1.0, 1e308, -1.7e308}, {1.0, 6.0, 0.0}},
    // No positive reference: every pie stays alike, as with a first total 0.
    {"first total negative", 1, 0, {-10.0, 20.0}, {1.0, 1.0}},
    {"first total NaN", SIZE_MODE_AREA, 0, {kNaN, 20.0}, {1.0, 1.0}},
};

TEST_F(PieModel, SizeByValueScalesBySeriesTotals) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        refhost::ChartModel model;
        model.categories = {"a"};
        model.chartKind = c.chartKind;
        model.elevation = 30;
        model.depthPercent = 20;
        model.sizeMode = c.sizeMode;
        for (double total : c.totals) {
            refhost::Series series;
            series.values = {1.0};
            // The total is set apart from the single value 1.0, so a case can state totals of 0,
            // below 0 or NaN directly.
            series.total = total;
            model.series.push_back(series);
        }
        // The scales before sizing, with elevation 30 and depth 20: y is 0.5 and d is 0.1 on a 3D
        // chart, 1 and 0 on a flat one.
        const double y = c.chartKind == CHART_KIND_3D ? std::sin(30 * 0.017453292519943295) : 1.0;
        const double d = c.chartKind == CHART_KIND_3D ? 0.2 * (1.0 - y) : 0.0;
        withPies(model, [&](const PieInfo* pies, refhost::Host&) {
            for (size_t i = 0; i < c.factors.size(); ++i) {
                SCOPED_TRACE("pie " + std::to_string(i));
                const double f = c.factors[i];
                // Depth mode puts the factor on depthScale alone. The other modes put it on
                // radiusScale and yScale together and leave the depth as it was.
                const bool depthMode = c.sizeMode == SIZE_MODE_DEPTH;
                EXPECT_DOUBLE_EQ(pies[i].radiusScale, depthMode ? 1.0 : f);
                EXPECT_DOUBLE_EQ(pies[i].yScale, depthMode ? y : y * f);
                EXPECT_DOUBLE_EQ(pies[i].depthScale, depthMode ? d * f : d);
                // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign bit is tested
                // separately to catch a factor that became a negative zero.
                EXPECT_FALSE(std::signbit(pies[i].radiusScale) || std::signbit(pies[i].yScale) ||
                             std::signbit(pies[i].depthScale))
                    << "no negative sizes";
            }
        });
    }
}

// above has a meaning only where titled is true.
struct TitleCase {
    int32_t titleMode;
    bool above;
    bool titled;
};

// Mode 0 gives no title. Modes 1, 3, 4 and 5 put it above; the other values tried, a negative one
// among them, put it below.
const TitleCase kTitleCases[] = {
    {0, false, false}, {1, true, true},  {3, true, true},   {4, true, true},
    {5, true, true},   {2, false, true}, {6, false, true}, {-1, false, true},
};

TEST_F(PieModel, TitlesStandAboveOrBelowByTitleMode) {
    for (const TitleCase& c : kTitleCases) {
        SCOPED_TRACE("titleMode " + std::to_string(c.titleMode));
        refhost::ChartModel model = modeltest::oneSeries({1.0});
        model.series[0].name = "abcd";
        model.titleFont.height = 20;
        model.titleMode = c.titleMode;
        refhost::Host host(model);
        // Logging must be on before creation, as the calls looked for below are made during it.
        host.setLogging(true, false);
        PiePlot* plot = create(host);
        ASSERT_NE(plot, nullptr);
        const PieInfo& pie = plot->pies[0];
        EXPECT_EQ(modeltest::logLines(host, {"getNameLabel(pie=0, slice=-1)"}).size(), 1u)
            << "asked even when titles are off";
        if (!c.titled) {
            EXPECT_EQ(pie.titleList, nullptr);
            EXPECT_EQ(pie.titleWidth, 0);
        } else {
            EXPECT_EQ(modeltest::describeList(host.services(), pie.titleList),
                      (Lines{"BEGIN", "FONT h=20", "TEXT abcd", "END"}));
            // Four characters 12 wide, a line of 20, the margin 20 / 3.
            EXPECT_EQ(pie.titleWidth, 48 + 6);
        }
        // The height is the line of 20 plus the margin, 20 / 3 = 6 in whole numbers, so 26. It is
        // held on one side only, and the other side stays 0.
        EXPECT_EQ(pie.titleHeightAbove, c.titled && c.above ? 26 : 0);
        EXPECT_EQ(pie.titleHeightBelow, c.titled && !c.above ? 26 : 0);
        host.disposePlot(plot);
        EXPECT_TRUE(host.clean());
    }
}

TEST_F(PieModel, ATitleWithoutRichTextIsNoTitle) {
    refhost::ChartModel model = modeltest::oneSeries({1.0});
    model.series[0].name = "";  // the host answers without rich text
    // The mode asks for a title, so its absence below comes from the empty name alone.
    model.titleMode = 1;
    withPies(model, [](const PieInfo* pies, refhost::Host&) {
        EXPECT_EQ(pies[0].titleList, nullptr);
        EXPECT_EQ(pies[0].titleHeightAbove, 0);
        EXPECT_EQ(pies[0].titleWidth, 0);
    });
}

TEST_F(PieModel, OutsideMaximaAreTakenPerPieFromOutsideLabelsOnly) {
    refhost::ChartModel model;
    model.categories = {"a", "b", "c"};
    model.series = {{"p", {1.0, 2.0, 3.0}}, {"q", {1.0, 2.0, 3.0}}, {"r", {1.0, 2.0, 3.0}}};
    refhost::Labels wideOutside;
    wideOutside.name = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    wideOutside.name.richText = refhost::RichText{{std::nullopt, "wide label"}};
    refhost::Labels tallOutside;
    tallOutside.name = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    tallOutside.value = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    tallOutside.percent = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    refhost::Labels hugeInside;
    hugeInside.name = modeltest::shownPiece(1);
    hugeInside.name.richText = refhost::RichText{{std::nullopt, "a very long inside label"}};
    // The key is the series index, then the slice id. The two labels of pie 0 differ in shape on
    // purpose: one is the widest, the other the tallest.
    model.sliceLabels[{0, 0}] = wideOutside;  // 10 characters of 6, one line of 10
    model.sliceLabels[{0, 2}] = tallOutside;  // "c", "3", "50%": three lines
    model.sliceLabels[{1, 1}] = hugeInside;
    withPies(model, [](const PieInfo* pies, refhost::Host&) {
        // Width and height are separate maxima and may come from different slices: 60 from the one
        // wide line of slice 0, 30 from the three lines of slice 2.
        EXPECT_EQ(pies[0].maxOutsideW, 60);
        EXPECT_EQ(pies[0].maxOutsideH, 30);
        // Shows that the inside label was measured and is wider than the outside one of pie 0, so
        // the zeros below come from its placement and not from a missing label.
        EXPECT_GT(pies[1].slices[1].insideW, 60);
        EXPECT_EQ(pies[1].maxOutsideW, 0) << "inside labels do not count";
        EXPECT_EQ(pies[1].maxOutsideH, 0);
        EXPECT_EQ(pies[2].maxOutsideW, 0);
    });
}

// The calls follow the order array, while each slice is stored in the slot that its order entry
// names. Pie 0 is asked for 2, 0 and then the grouped slice, yet its slots hold 0, -2, 2 from
// first to last. A category's slot number equals its id; the grouped slice takes the slot named by
// the entry after the last single category and has the id -2.
TEST_F(PieModel, TheHostIsAskedForAllTitlesThenSliceBySliceInOrder) {
    refhost::ChartModel model;
    model.titleMode = 2;
    model.categories = {"a", "b", "c", "d"};
    model.otherAfter = 2;
    refhost::Series first{"first", {1.0, 2.0, 3.0, 4.0}};
    first.order = std::vector<int32_t>{2, 0, 1, 3};  // shows 2, 0; other in slot 1
    refhost::Series second{"second", {4.0, 3.0, 2.0, 1.0}};
    second.order = std::vector<int32_t>{1, 3, 0, 2};
    // The series' own value wins over the 2 set on the model, which the first series uses.
    second.otherAfter = 3;  // shows 1, 3, 0; other in slot 2
    model.series = {first, second};
    model.labels.value = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    refhost::Host host(model);
    host.setLogging(true, false);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    Lines expected = {"createPlotObject(size=" + std::to_string(sizeof(PiePlot)) + ")", "getNameLabel(pie=0, slice=-1)",
                      "getNameLabel(pie=1, slice=-1)"};
    // Name, value and percent are asked for in this order for each slice, although only the value
    // piece is set to show.
    auto slice = [&](int pie, int id) {
        const std::string at = "(pie=" + std::to_string(pie) + ", slice=" + std::to_string(id) + ")";
        expected.push_back("getNameLabel" + at);
        expected.push_back("getValueLabel" + at);
        expected.push_back("getPercentLabel" + at);
    };
    for (int id : {2, 0, -2}) slice(0, id);
    for (int id : {1, 3, 0, -2}) slice(1, id);
    // The whole log is compared, so an extra, missing or swapped call fails, and no slice may be
    // asked about before the last title.
    EXPECT_EQ(host.callLog(), expected);
    EXPECT_EQ(plot->pies[0].slices[1].categoryId, -2);
    EXPECT_EQ(plot->pies[1].slices[2].categoryId, -2);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// A host table that notes the status word at every label call of the build
// and hands each call on to the reference host.
struct StatusProbe {
    // The plug-in gets the address of this member, and of() turns it back into the probe. That
    // holds only while table stays the first member.
    ChartHost table;  // first: what the plug-in is given
    ChartHost* inner;
    const int32_t* status;
    int32_t calls;
    int32_t notOne;

    static StatusProbe* of(ChartHost* self) { return reinterpret_cast<StatusProbe*>(self); }
    void note() {
        // calls shows that the probe was reached at all; without it, a notOne of 0 could also mean
        // that no label call came through.
        ++calls;
        if (*status != 1) ++notOne;
    }
    // Forwards without a note, so calls counts label calls only. Here and below, inner is passed
    // on as self because the reference host must get its own table, not the probe's.
    static PiePlot* DORNA_CALL createPlotObject(ChartHost* self, const PlotMethods* methods,
                                               PlotRect* bounds, int32_t size) {
        ChartHost* inner = of(self)->inner;
        return inner->createPlotObject(inner, methods, bounds, size);
    }
    static int32_t DORNA_CALL name(ChartHost* self, ChartDesc* c, int32_t p, int32_t s, LabelSpec* o) {
        of(self)->note();
        return of(self)->inner->getNameLabel(of(self)->inner, c, p, s, o);
    }
    static int32_t DORNA_CALL value(ChartHost* self, ChartDesc* c, int32_t p, int32_t s, LabelSpec* o) {
        of(self)->note();
        return of(self)->inner->getValueLabel(of(self)->inner, c, p, s, o);
    }
    static int32_t DORNA_CALL percent(ChartHost* self, ChartDesc* c, int32_t p, int32_t s,
                                      LabelSpec* o) {
        of(self)->note();
        return of(self)->inner->getPercentLabel(of(self)->inner, c, p, s, o);
    }
};

TEST_F(PieModel, TheStatusWordReadsOneWhileTheModelIsBuilt) {
    refhost::ChartModel model = modeltest::oneSeries({1.0, 2.0});
    model.titleMode = 1;
    refhost::Host host(model);
    // Neither 0 nor 1, so a status word that creation has not yet written counts in notOne.
    int32_t status = -7;
    // The host's table is copied, so the replacements below leave the original as it was and
    // forwarded calls do not come back to the probe.
    StatusProbe probe{*host.chartHost(), host.chartHost(), &status, 0, 0};
    probe.table.createPlotObject = StatusProbe::createPlotObject;
    probe.table.getNameLabel = StatusProbe::name;
    probe.table.getValueLabel = StatusProbe::value;
    probe.table.getPercentLabel = StatusProbe::percent;
    PiePlot* plot = plugin.createPiePlot()(&probe.table, host.chart(), &status);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(status, 1);
    // One title call, then three label calls for each of the two slices: 7.
    EXPECT_EQ(probe.calls, 1 + 2 * 3);
    EXPECT_EQ(probe.notOne, 0);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

}  // namespace
