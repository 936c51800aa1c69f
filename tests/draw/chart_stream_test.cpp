// Whole flat charts pulled through the loaded plug-in and compared as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart_fixture.h"

namespace {

using drawtest::Chart;
using drawtest::flatChart;
using drawtest::Lines;
using drawtest::linesStarting;

// The fill line of the category's palette colour (flatChart).
std::string fillOf(int slot) {
    // The red part of the colour carries the slot number: slot 0 gives c1=10, slot 5 gives c1=60.
    // A fill line in the stream therefore tells which slot the shape after it belongs to, whatever
    // the drawing order.
    return "FILL kind=1 c1=" + std::to_string(10 * (slot + 1)) + ",0,0,255 c2=0,0,0,255";
}

// Sets only the two members that matter here; the rest of the piece keeps its defaults. The tests
// pass LABEL_PLACEMENT_OUTSIDE for labels beyond the rim and a plain 1 for labels inside the
// slice.
refhost::Piece shownPiece(int32_t placement) {
    refhost::Piece piece;
    piece.shown = true;
    piece.placement = placement;
    return piece;
}

// An assertion that fails in SetUp makes GoogleTest skip the test body, so no test goes on to
// create a chart when the plug-in could not be loaded.
class ChartStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drawtest::plugin().loaded()) << drawtest::plugin().error();
    }
};

// The (fill, shape) pairs of consecutive slices, in stream order.
std::vector<Lines> slicePairs(const Lines& lines) {
    // Works only for charts without labels or titles, where a slice gives exactly two lines; a
    // label's lines would shift the pairing. An unpaired last line is dropped, so callers check
    // the number of lines or pairs as well.
    std::vector<Lines> pairs;
    // The test is written as i + 1 < size because size() - 1 would wrap round to a huge number for
    // an empty stream.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) pairs.push_back({lines[i], lines[i + 1]});
    return pairs;
}

// With equal values the slices turn 90 degrees each, and their mid angles are 45, 135, 225 and
// 315. Larger keys are drawn first. The key is the rounded height of the mid angle on a circle of
// 1024: 724.08 + 0.5 truncates to 724, while -724.08 + 0.5 truncates to -723.
TEST_F(ChartStream, FourEqualSlicesDrawTheUpperHalfFirst) {
    Chart chart(flatChart({1, 1, 1, 1}));
    ASSERT_TRUE(chart.created());
    chart.place(0, 200, 150, 150, 150);
    const Lines lines = chart.pullToEnd();
    // Has to be fatal: the sorts below step two pairs into the vector, which needs at least that
    // many to be there.
    ASSERT_EQ(lines.size(), 8u);
    // Keys 724, 724, -723, -723: slots 0 and 1 first, in the host's order for
    // equal keys, then slots 2 and 3.
    std::vector<Lines> pairs = slicePairs(lines);
    // Sorting inside each group of equal keys removes the host's tie order from the comparison but
    // still fails if a lower slice is drawn before an upper one. Sorting all four pairs at once
    // would hide that.
    std::sort(pairs.begin(), pairs.begin() + 2);
    std::sort(pairs.begin() + 2, pairs.end());
    // Start and end are offsets from the centre. Rounding adds a half and truncates toward zero,
    // so the left and lower rim points come to -149, not -150. Neighbouring slices still meet, as
    // both round the shared angle alike: slot 1 ends at (-149,0), where slot 2 starts.
    const std::vector<Lines> expected = {
        {fillOf(0), "PIE centre=(200,150) start=(150,0) end=(0,150) r=150 mode=1 flags=0"},
        {fillOf(1), "PIE centre=(200,150) start=(0,150) end=(-149,0) r=150 mode=1 flags=0"},
        {fillOf(2), "PIE centre=(200,150) start=(-149,0) end=(0,-149) r=150 mode=1 flags=0"},
        {fillOf(3), "PIE centre=(200,150) start=(0,-149) end=(150,0) r=150 mode=1 flags=0"},
    };
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, LaidOutChartDrawsWhereTheLayoutPutThePie) {
    // One pie in 400 by 300 is laid out at (200, 150) with radius 150.
    Chart laidOut(flatChart({1, 1, 1, 1}));
    // The second chart gets the same pie by hand through place(), so the two streams can differ
    // only through the geometry that the layout worked out.
    Chart placed(flatChart({1, 1, 1, 1}));
    ASSERT_TRUE(laidOut.created() && placed.created());
    const PlotRect bounds{0, 0, 0, 0, 400, 300};
    // Goes through the plot's own method table, as a host would, instead of writing the pie's
    // geometry. The last two members of the bounds are the width and height, and the radius is
    // half the smaller one: 300 / 2 = 150.
    laidOut.host().methodsOf(laidOut.plot())->setPlotBounds(laidOut.plot(), &bounds);
    placed.place(0, 200, 150, 150, 150);
    const Lines lines = laidOut.pullToEnd();
    // Without this count the comparison below would also pass if both charts drew nothing.
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines, placed.pullToEnd());
    EXPECT_TRUE(laidOut.disposeClean());
    EXPECT_TRUE(placed.disposeClean());
}

TEST_F(ChartStream, SixSlicesFromSixtyDegreesRunFromTheTopToTheBottom) {
    // The second argument is the angle where the first slice starts. Slot 0 covers 60 to 120
    // degrees and so has its middle at the top; each further slot lies 60 degrees on.
    Chart chart(flatChart({1, 1, 1, 1, 1, 1}, 60));
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    std::vector<Lines> pairs = slicePairs(chart.pullToEnd());
    ASSERT_EQ(pairs.size(), 6u);
    // Keys 1024, 512, -511, -1024, -511, 512: 60 to 120 degrees first, 240
    // to 300 last; the last slot runs from 360 to 420 degrees.
    std::sort(pairs.begin() + 1, pairs.begin() + 3);
    // Slots 1 and 5 tie at 512 and slots 2 and 4 at -511, so each of these pairs is put in slot
    // order. The first and last entries have no equal and stay where the stream put them, which
    // keeps the top and bottom slices under test.
    std::sort(pairs.begin() + 3, pairs.begin() + 5);
    const std::vector<Lines> expected = {
        {fillOf(0), "PIE centre=(0,0) start=(50,87) end=(-49,87) r=100 mode=1 flags=0"},
        {fillOf(1), "PIE centre=(0,0) start=(-49,87) end=(-99,0) r=100 mode=1 flags=0"},
        {fillOf(5), "PIE centre=(0,0) start=(100,0) end=(50,87) r=100 mode=1 flags=0"},
        {fillOf(2), "PIE centre=(0,0) start=(-99,0) end=(-49,-86) r=100 mode=1 flags=0"},
        {fillOf(4), "PIE centre=(0,0) start=(50,-86) end=(100,0) r=100 mode=1 flags=0"},
        {fillOf(3), "PIE centre=(0,0) start=(-49,-86) end=(50,-86) r=100 mode=1 flags=0"},
    };
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, SlotsFollowTheSeriesOrder) {
    refhost::ChartModel model = flatChart({1, 3});
    // The angles are handed out in this order, but fill and value stay with the slot. Slot 1, with
    // 3 of the total 4, is laid down first and takes 270 degrees; slot 0 gets the remaining 90.
    model.series[0].order = std::vector<int32_t>{1, 0};
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    // Slot 1 runs from 0 to 270 degrees and holds the top (1024; its end at
    // exactly 270 does not hold the bottom); slot 0 from 270 to 360 has key
    // -723 and comes last.
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(1), "PIE centre=(0,0) start=(100,0) end=(0,-99) r=100 mode=1 flags=0",
                     fillOf(0), "PIE centre=(0,0) start=(0,-99) end=(100,0) r=100 mode=1 flags=0"}));
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, SingleSliceIsTheWholeCircle) {
    // A slice of the full turn runs from 30 to 390 degrees, so both ends round to the same point:
    // 129.9 + 0.5 gives 130 and 75 stays 75. In a PIE line, equal start and end stand for the
    // whole disc.
    Chart chart(flatChart({5}, 30));
    ASSERT_TRUE(chart.created());
    chart.place(0, 200, 150, 150, 150);
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(0), "PIE centre=(200,150) start=(130,75) end=(130,75) r=150 mode=1 flags=0"}));
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, ExplodedSlicesMoveAlongTheirMidAngle) {
    refhost::ChartModel model = flatChart({1, 3});
    // The second pie is a copy of the first, so the sign of the explosion is the only difference
    // between their slices.
    model.series.push_back(model.series[0]);
    // The key is pie first, then slot. The shift is rounded before the centre is added: 10 * cos
    // 45 = 7.07 gives 7 and the centre (207,157), while -7.07 + 0.5 truncates to -6 and gives
    // (194,144). The two shifts are therefore not mirror images.
    model.explosions[{0, 0}] = 10;
    model.explosions[{1, 0}] = -10;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 200, 150, 100, 100);
    chart.place(1, 200, 150, 100, 100);
    // Slot 0 (mid 45 degrees, key 724) before slot 1 (holds the bottom).
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(0), "PIE centre=(207,157) start=(100,0) end=(0,100) r=100 mode=1 flags=0",
                     fillOf(1), "PIE centre=(200,150) start=(0,100) end=(100,0) r=100 mode=1 flags=0",
                     fillOf(0), "PIE centre=(194,144) start=(100,0) end=(0,100) r=100 mode=1 flags=0",
                     fillOf(1), "PIE centre=(200,150) start=(0,100) end=(100,0) r=100 mode=1 flags=0"}));
    // The queue never held more than one pie.
    EXPECT_EQ(chart.host().peakQueueLength(), 4);
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, DoughnutSegmentsRunOutAlongTheRimAndBackAlongTheHole) {
    refhost::ChartModel model = flatChart({1, 3});
    // A hole of 50 percent on a rim radius of 100 gives an inner radius of 50, so the inner points
    // lie at 200 +/- 50 and 150 +/- 50.
    model.holePercent = 50;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    // The host makes the arcs, and a coarse step keeps the polygons short enough to write out.
    // Slot 0 spans one step, so each arc has 2 points and n=4; slot 1 spans three, giving 4 points
    // per arc and n=8. These points do not show the one-unit loss of the PIE ends: the left one is
    // at 100, not 101.
    chart.host().setArcStepDegrees(90);
    chart.place(0, 200, 150, 100, 100);
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(0), "POLYGON n=4 (300,150) (200,250) (200,200) (250,150)",
                     fillOf(1),
                     "POLYGON n=8 (200,250) (100,150) (200,50) (300,150) (250,150) (200,100) "
                     "(150,150) (200,200)"}));
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, EllipticPieTakesArcPolygons) {
    Chart chart(flatChart({1, 3}));
    ASSERT_TRUE(chart.created());
    chart.host().setArcStepDegrees(90);
    // A PIE line has room for one radius only, so radii of 100 and 50 must be drawn as polygons.
    // Each is the rim arc closed by the centre: one step of 90 degrees gives 2 + 1 = 3 points,
    // three steps give 4 + 1 = 5.
    chart.place(0, 0, 0, 100, 50);
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(0), "POLYGON n=3 (100,0) (0,50) (0,0)",
                     fillOf(1), "POLYGON n=5 (0,50) (-100,0) (0,-50) (100,0) (0,0)"}));
    EXPECT_TRUE(chart.disposeClean());
}

// A slice without sweep must be left out and not queued as a shape, since a PIE line whose start
// equals its end is read as the whole disc and would cover the other slices.
TEST_F(ChartStream, ZeroValuedSliceQueuesNothing) {
    Chart chart(flatChart({0, 1, 1}));
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    // Slot 0 has no sweep and queues nothing; slots 1 and 2 halve the circle.
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(1), "PIE centre=(0,0) start=(100,0) end=(-99,0) r=100 mode=1 flags=0",
                     fillOf(2), "PIE centre=(0,0) start=(-99,0) end=(100,0) r=100 mode=1 flags=0"}));
    EXPECT_TRUE(chart.disposeClean());
}

// A zero-valued last slice whose end rounding left just below its start:
// values that add up to their total, yet whose accumulated start lands an ulp
// beyond the first start plus 2*pi; or a total a hair short of the sum (to
// one part in 10^9), which puts that start about 3e-9 rad past the turn. It
// shows nothing, in every kind of pie and also as the other slice of a
// grouped pie, instead of a whole disc over the slices drawn before it.
struct ClosingZeroCase {
    const char* name;
    // The last value is the zero one under test; in the grouped case the last two are zero and end
    // up in one slice.
    std::vector<double> values;
    int32_t firstSliceAngle;
    // When set, replaces the total that the slices are measured against, so the values can
    // overshoot the turn slightly. With 1.999999999, two values of 1 reach 2 / 1.999999999 of a
    // turn, an excess of 5e-10 turns or about 3.1e-9 rad.
    std::optional<double> total;
    int32_t otherAfter;  // 0: no grouping
};

const ClosingZeroCase kClosingZeroCases[] = {
    {"an ulp past the turn", {978, 773, 410, 0}, 236, std::nullopt, 0},
    // The spans add up to 2*pi - 8.9e-16: the zero slice is left a sliver.
    {"spans a hair short of the turn", {1, 4, 1, 0}, 0, std::nullopt, 0},
    {"two zeros after them", {1, 4, 1, 0, 0}, 0, std::nullopt, 0},
    {"a total a hair short of the sum", {1, 1, 0}, 0, 1.999999999, 0},
    {"the same, grouped", {1, 1, 0, 0}, 0, 1.999999999, 2},
};

// Runs the three cases as flat and solid pies, each with and without a hole, twelve charts in all.
// The kinds are drawn along different paths, and a stray closing slice would show in each of them
// as an extra fill.
TEST_F(ChartStream, ZeroValuedLastSliceEndingJustBelowItsStartQueuesNothing) {
    for (const ClosingZeroCase& c : kClosingZeroCases) {
        for (const bool solid : {false, true}) {
            for (const int32_t hole : {0, 40}) {
                SCOPED_TRACE(std::string(c.name) + (solid ? ", solid" : ", flat") + ", hole " +
                             std::to_string(hole));
                refhost::ChartModel model = flatChart(c.values, c.firstSliceAngle);
                if (solid) model.chartKind = CHART_KIND_3D;
                model.holePercent = hole;
                model.series[0].total = c.total;
                model.otherAfter = c.otherAfter;
                // Index of the slice that closes the circle. With grouping, the slots from
                // otherAfter on are merged into one, so {1, 1, 0, 0} grouped after 2 closes with
                // slice 2. Without it, the last value closes.
                const int closing = static_cast<int>(c.otherAfter > 0 ? c.otherAfter
                                                                      : c.values.size() - 1);
                // Gives the grouped slice the colour that fillOf expects for its index, red 30 for
                // slice 2, so that one search below serves both the grouped and the plain cases.
                model.otherFill = drawtest::solid(static_cast<uint8_t>(10 * (closing + 1)), 0, 0);
                Chart chart(model);
                ASSERT_TRUE(chart.created());
                // The flat pies get equal radii, the solid ones a flattened ellipse and a depth of
                // 20.
                chart.place(0, 0, 0, 100, solid ? 50 : 100, solid ? 20 : 0);
                const Lines lines = chart.pullToEnd();
                // Searching for the fill is enough to tell whether the closing slice was queued,
                // as no other slice in these models has its colour.
                const auto zeroFill = std::find(lines.begin(), lines.end(), fillOf(closing));
                if (solid || hole == 0) {
                    EXPECT_EQ(zeroFill, lines.end());
                } else {
                    // A flat doughnut segment of no sweep keeps its two one-point arcs.
                    ASSERT_NE(zeroFill, lines.end());
                    // Checks that a line follows before zeroFill[1] reads it.
                    ASSERT_NE(zeroFill + 1, lines.end());
                    // Finding the prefix at position 0 is a starts-with test. Two points, one from
                    // the rim and one from the hole, enclose no area, so this polygon covers
                    // nothing even though it is queued.
                    EXPECT_EQ(zeroFill[1].rfind("POLYGON n=2 ", 0), 0u) << zeroFill[1];
                }
                EXPECT_TRUE(chart.disposeClean());
            }
        }
    }
}

// A pie of zeros has no slice with a sweep: nothing is drawn, flat or solid.
TEST_F(ChartStream, PieOfZerosQueuesNoShape) {
    for (const bool solid : {false, true}) {
        refhost::ChartModel model = flatChart({0, 0, 0}, 30);
        if (solid) model.chartKind = CHART_KIND_3D;
        Chart chart(model);
        ASSERT_TRUE(chart.created());
        chart.place(0, 0, 0, 100, solid ? 50 : 100, solid ? 20 : 0);
        EXPECT_TRUE(chart.pullToEnd().empty()) << (solid ? "solid" : "flat");
        EXPECT_TRUE(chart.disposeClean());
    }
}

// A flat pie's order changes no picture: its keys test the far and near
// points on the accumulated angles as they stand, so a slice reaching one of
// them only one turn on (450 or 630 degrees) is keyed by its middle.
TEST_F(ChartStream, FlatSlicesReachingTheFarOrNearPointOneTurnOnAreKeyedByTheirMiddle) {
    struct Case {
        std::vector<double> values;
        int32_t firstSliceAngle;
        std::vector<int> drawn;  // slots, back to front
    };
    const Case cases[] = {
        // Slot 0 300-360 (key -511), slot 1 360-660 (512).
        {{1, 5}, 300, {1, 0}},
        // 280-300 (-961), 300-420 (0), 420-560 (784), 560-640 (-886).
        {{20, 120, 140, 80}, 280, {2, 1, 3, 0}},
    };
    for (const Case& c : cases) {
        Chart chart(flatChart(c.values, c.firstSliceAngle));
        ASSERT_TRUE(chart.created());
        chart.place(0, 0, 0, 100, 100);
        Lines expected;
        for (const int slot : c.drawn) expected.push_back(fillOf(slot));
        EXPECT_EQ(linesStarting(chart.pullToEnd(), "FILL"), expected) << c.firstSliceAngle;
        EXPECT_TRUE(chart.disposeClean());
    }
}

TEST_F(ChartStream, ValuesBeyondTheTotalOverrunTheCircle) {
    refhost::ChartModel model = flatChart({3, 1});
    // Half the real sum of 4, so slot 0 takes 3 / 2 of a turn, 540 degrees. Brought into range
    // that is 180, which is why slot 1 starts at (-99,0).
    model.series[0].total = 2.0;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    // Slot 0 sweeps 540 degrees, more than the circle: a whole disc. Slot 1
    // starts there and ends at 360, below its start: the half through 0.
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(1), "PIE centre=(0,0) start=(-99,0) end=(100,0) r=100 mode=1 flags=0",
                     fillOf(0), "PIE centre=(0,0) start=(100,0) end=(100,0) r=100 mode=1 flags=0"}));
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, LabelsFollowTheirSliceAndTheTitleComesLast) {
    refhost::ChartModel model = flatChart({1, 3});
    // The label boxes are left, top, right, bottom. Slot 0 has its middle at 45 degrees, so the
    // anchor is 150 + 71 = 221 both ways and the label stands up and to the right of it. Slot 1,
    // at 225 degrees, has its anchor at 150 - 70 = 80 and the label hangs down and to the left.
    model.labels.name = shownPiece(LABEL_PLACEMENT_OUTSIDE);
    model.titleMode = 1;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 150, 150, 100, 100);
    // The position is the lower left corner of the title box: 120 + 11 = 131 and 260 + 16 = 276.
    chart.placeTitle(0, 120, 260);
    // Names are 6 by 10; the title "s" in a 12-unit font is 11 by 16.
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(0), "PIE centre=(150,150) start=(100,0) end=(0,100) r=100 mode=1 flags=0",
                     "TEXT_BEGIN box=(221,231,227,221) mode=4 flag=1", "TEXT \"a\" len=1", "TEXT_END",
                     fillOf(1), "PIE centre=(150,150) start=(0,100) end=(100,0) r=100 mode=1 flags=0",
                     "TEXT_BEGIN box=(74,80,80,70) mode=4 flag=1", "TEXT \"b\" len=1", "TEXT_END",
                     "TEXT_BEGIN box=(120,276,131,260) mode=4 flag=1",
                     "FONT h=12 \"DejaVu Sans\" w=400", "TEXT \"s\" len=1", "TEXT_END"}));
    // Every label list was used up by the move.
    EXPECT_EQ(chart.pie(0).titleList, nullptr);
    EXPECT_EQ(chart.pie(0).slices[0].outsideList, nullptr);
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, TitleBelowThePieTakesItsHeightBelow) {
    refhost::ChartModel model = flatChart({1});
    // Mode 2 puts the title below the pie, so no height is kept free above it. The box is still
    // built upward from the given position: 20 + 16 = 36.
    model.titleMode = 2;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    ASSERT_EQ(chart.pie(0).titleHeightAbove, 0);
    chart.place(0, 150, 150, 100, 100);
    chart.placeTitle(0, 140, 20);
    EXPECT_EQ(linesStarting(chart.pullToEnd(), "TEXT_BEGIN"),
              (Lines{"TEXT_BEGIN box=(140,36,151,20) mode=4 flag=1"}));
    EXPECT_TRUE(chart.disposeClean());
}

// Pins the order of equal keys as well as the sides: of two slices at the same height the one with
// the higher slot comes first, for example 120 degrees (slot 4) before 60 (slot 2). A change in
// the host's sort or in how its answer is walked shows up here.
TEST_F(ChartStream, OutsideLabelsTakeTheSideOfTheirSector) {
    // Twelve slices of 30 degrees from -15: mid angles 0, 30, ..., 330, in
    // every sector; drawn from the top (90) to the bottom (270).
    refhost::ChartModel model = flatChart(std::vector<double>(12, 1.0), -15);
    model.labels.name = shownPiece(LABEL_PLACEMENT_OUTSIDE);
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    // The anchor is the rounded rim point, and the sector decides which part of the 6 by 10 box
    // touches it. At 60 degrees the anchor (50,87) is the lower left corner; at 120 the anchor
    // (-49,87) is the lower right one; at 90 the box is centred over (0,100).
    EXPECT_EQ(linesStarting(chart.pullToEnd(), "TEXT_BEGIN"),
              (Lines{"TEXT_BEGIN box=(-3,110,3,100) mode=4 flag=1",     // 90, top
                     "TEXT_BEGIN box=(-55,97,-49,87) mode=4 flag=1",    // 120, upper left
                     "TEXT_BEGIN box=(50,97,56,87) mode=4 flag=1",      // 60, upper right
                     "TEXT_BEGIN box=(-92,60,-86,50) mode=4 flag=1",    // 150, upper left
                     "TEXT_BEGIN box=(87,60,93,50) mode=4 flag=1",      // 30, upper right
                     "TEXT_BEGIN box=(-105,5,-99,-5) mode=4 flag=1",    // 180, left
                     "TEXT_BEGIN box=(100,5,106,-5) mode=4 flag=1",     // 0, right
                     "TEXT_BEGIN box=(87,-49,93,-59) mode=4 flag=1",    // 330, lower right
                     "TEXT_BEGIN box=(-92,-49,-86,-59) mode=4 flag=1",  // 210, lower left
                     "TEXT_BEGIN box=(50,-86,56,-96) mode=4 flag=1",    // 300, lower right
                     "TEXT_BEGIN box=(-55,-86,-49,-96) mode=4 flag=1",  // 240, lower left
                     "TEXT_BEGIN box=(-3,-99,3,-109) mode=4 flag=1"}));  // 270, bottom
    EXPECT_TRUE(chart.disposeClean());
}

// Two half circles have their middles at 90 and 270 degrees, so the labels are centred at x = 0
// and only the distance from the centre varies. Without a hole it is 70, giving 65 to 75. With a
// hole of 50 it is halfway from 50 to 100, which is 75, giving 70 to 80. A negative hole counts as
// none.
TEST_F(ChartStream, InsideLabelsSitAtSevenTenthsOrHalfwayAcrossTheRing) {
    struct Case {
        int32_t hole;
        Lines begins;
    };
    const Case cases[] = {
        {0, {"TEXT_BEGIN box=(-3,75,3,65) mode=4 flag=1", "TEXT_BEGIN box=(-3,-64,3,-74) mode=4 flag=1"}},
        {-10, {"TEXT_BEGIN box=(-3,75,3,65) mode=4 flag=1", "TEXT_BEGIN box=(-3,-64,3,-74) mode=4 flag=1"}},
        {50, {"TEXT_BEGIN box=(-3,80,3,70) mode=4 flag=1", "TEXT_BEGIN box=(-3,-69,3,-79) mode=4 flag=1"}},
    };
    for (const Case& c : cases) {
        refhost::ChartModel model = flatChart({1, 1});
        model.holePercent = c.hole;
        model.labels.name = shownPiece(1);
        Chart chart(model);
        ASSERT_TRUE(chart.created());
        chart.place(0, 0, 0, 100, 100);
        EXPECT_EQ(linesStarting(chart.pullToEnd(), "TEXT_BEGIN"), c.begins) << c.hole;
        EXPECT_TRUE(chart.disposeClean());
    }
}

// The only slice has its middle at 180 degrees. The outside name ends at the rim point -99. The
// inside label "100%" is 4 * 6 = 24 wide and centred on -70 + 0.5 truncated to -69, so it runs
// from -81 to -57.
TEST_F(ChartStream, OutsideLabelComesBeforeTheInsideLabelOfItsSlice) {
    refhost::ChartModel model = flatChart({1});
    model.labels.name = shownPiece(LABEL_PLACEMENT_OUTSIDE);
    model.labels.percent = shownPiece(1);
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{fillOf(0), "PIE centre=(0,0) start=(100,0) end=(100,0) r=100 mode=1 flags=0",
                     "TEXT_BEGIN box=(-105,5,-99,-5) mode=4 flag=1", "TEXT \"a\" len=1", "TEXT_END",
                     "TEXT_BEGIN box=(-81,5,-57,-5) mode=4 flag=1", "TEXT \"100%\" len=4", "TEXT_END"}));
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, PieWithoutSlicesIsDrawnAsItsTitleAlone) {
    refhost::ChartModel model = flatChart({});
    model.titleMode = 1;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    ASSERT_EQ(chart.pie(0).sliceCount, 0);
    chart.place(0, 150, 150, 100, 100);
    chart.placeTitle(0, 120, 260);
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{"TEXT_BEGIN box=(120,276,131,260) mode=4 flag=1",
                     "FONT h=12 \"DejaVu Sans\" w=400", "TEXT \"s\" len=1", "TEXT_END"}));
    EXPECT_TRUE(chart.disposeClean());

    // Without a title such a pie queues nothing, and the next pie follows in
    // the same pull.
    refhost::ChartModel two = flatChart({});
    two.series.push_back(two.series[0]);
    Chart empty(two);
    ASSERT_TRUE(empty.created());
    bool ended = false;
    empty.pull(&ended);
    EXPECT_TRUE(ended);
    // Both pies were passed over in a single pull. The end is reported by the same pull that found
    // nothing to draw, so an empty pie does not end the stream early or cost an extra call.
    EXPECT_EQ(empty.plot()->nextPie, 2);
    EXPECT_TRUE(empty.disposeClean());
}

// Labels are placed by the same rounding even without a usable radius. At 0 both anchors fall on
// the centre. At -20 they cross it: slot 0 gets 150 - 13 = 137 and slot 1 gets 150 + 14 = 164. The
// side on which a label hangs still follows the slice's angle, not where the anchor landed.
TEST_F(ChartStream, PieWithNoRoomGetsNoShapesButItsLabelsAndTitle) {
    refhost::ChartModel model = flatChart({1, 3});
    model.labels.name = shownPiece(LABEL_PLACEMENT_OUTSIDE);
    model.titleMode = 1;
    struct Case {
        int32_t r;
        Lines lines;
    };
    const Case cases[] = {
        {0, {"TEXT_BEGIN box=(150,160,156,150) mode=4 flag=1", "TEXT \"a\" len=1", "TEXT_END",
             "TEXT_BEGIN box=(144,150,150,140) mode=4 flag=1", "TEXT \"b\" len=1", "TEXT_END",
             "TEXT_BEGIN box=(120,276,131,260) mode=4 flag=1", "FONT h=12 \"DejaVu Sans\" w=400",
             "TEXT \"s\" len=1", "TEXT_END"}},
        {-20, {"TEXT_BEGIN box=(137,147,143,137) mode=4 flag=1", "TEXT \"a\" len=1", "TEXT_END",
               "TEXT_BEGIN box=(158,164,164,154) mode=4 flag=1", "TEXT \"b\" len=1", "TEXT_END",
               "TEXT_BEGIN box=(120,276,131,260) mode=4 flag=1", "FONT h=12 \"DejaVu Sans\" w=400",
               "TEXT \"s\" len=1", "TEXT_END"}},
    };
    for (const Case& c : cases) {
        Chart chart(model);
        ASSERT_TRUE(chart.created());
        chart.place(0, 150, 150, c.r, c.r);
        chart.placeTitle(0, 120, 260);
        // Has to be switched on before the pull, or the loop below would look through a log
        // without the drawing calls and prove nothing.
        chart.host().setLogging(true, false);
        EXPECT_EQ(chart.pullToEnd(), c.lines) << c.r;
        for (const std::string& call : chart.host().callLog()) {
            EXPECT_EQ(call.rfind("getSliceStyle", 0), std::string::npos) << "no fill is asked for";
        }
        EXPECT_TRUE(chart.disposeClean());
    }
}

// The order is read again when the pie is drawn, so a check made at creation is not enough. The
// three arrays cover a repeated slot, one past the end and a negative one, for a pie of two slots.
TEST_F(ChartStream, OrderChangedAfterCreationFailsThePieInsteadOfIndexingOutside) {
    Chart chart(flatChart({1, 3}));
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    SeriesDesc* series = chart.host().seriesDesc(0);
    // The host's own array is kept and put back afterwards. The broken arrays live only as long as
    // the loop, so the series must not point at one of them when the last pull runs.
    const int32_t* kept = series->order;
    for (const std::vector<int32_t>& broken : {std::vector<int32_t>{0, 0}, {0, 2}, {-1, 1}}) {
        series->order = broken.data();
        EXPECT_EQ(chart.pull(), "NULL");
        // nextPie stays at 0, so the failed pie is not skipped: the next pull tries the same pie
        // again, and once the order is restored the chart draws in full.
        EXPECT_EQ(chart.plot()->nextPie, 0);
        EXPECT_EQ(chart.plot()->pending, nullptr);
    }
    series->order = kept;
    EXPECT_EQ(chart.pullToEnd().size(), 4u);
    EXPECT_TRUE(chart.disposeClean());
}

// A host sort that sorts, then spoils its answer as the case says.
int32_t spoiledEntry = 0;
// The sort is called through a plain function pointer, which cannot carry captured state, so the
// case passes its entry and value through these two variables. They must be set before the pull.
int32_t spoiledValue = 0;
void DORNA_CALL spoiledSort(void*, const double* keys, int32_t* order, int32_t count) {
    // The order array holds slot numbers and each is compared by its key, smallest first. The sort
    // is stable, so slots with equal keys keep the order they came in.
    std::stable_sort(order, order + count, [keys](int32_t a, int32_t b) { return keys[a] < keys[b]; });
    // Writes without a bounds check, so the entry must lie below count; the cases use 0 and 2 for
    // a pie of three slices.
    order[spoiledEntry] = spoiledValue;
}

TEST_F(ChartStream, SortAnswerThatIsNotARearrangementFailsThePieWithNothingQueued) {
    struct Case {
        const char* name;
        int32_t entry;
        int32_t value;
    };
    // A slot of the third slice, named twice; beyond the pie; below it.
    const Case cases[] = {{"7 in the first entry", 0, 7},
                          {"a slot twice", 2, 0},
                          {"-1 in the last entry", 2, -1}};
    for (const Case& c : cases) {
        Chart chart(flatChart({1, 1, 2}));
        ASSERT_TRUE(chart.created());
        chart.place(0, 0, 0, 100, 100);
        ChartHost* host = chart.host().chartHost();
        const auto kept = host->sortByKey;
        // Swapped after creation, which works because the pie is sorted only when it is drawn. The
        // original goes back before the final pull.
        host->sortByKey = spoiledSort;
        spoiledEntry = c.entry;
        spoiledValue = c.value;
        // Repeating the pull shows that a failure leaves nothing behind: the second and third
        // attempts start from the same pie and an empty queue.
        for (int retry = 0; retry < 3; ++retry) {
            EXPECT_EQ(chart.pull(), "NULL") << c.name;
            EXPECT_EQ(chart.plot()->nextPie, 0) << c.name;
            EXPECT_EQ(chart.plot()->pending, nullptr) << c.name;
        }
        host->sortByKey = kept;
        EXPECT_EQ(linesStarting(chart.pullToEnd(), "FILL").size(), 3u) << c.name;
        EXPECT_TRUE(chart.disposeClean()) << c.name;
    }
}

// Seen edge-on a solid pie's top face has no height, but its side does.
TEST_F(ChartStream, SolidPieSeenEdgeOnIsDrawn) {
    refhost::ChartModel model = flatChart({1, 1, 2});
    model.chartKind = CHART_KIND_3D;
    // With no elevation the face is seen from the side and its vertical radius is 0. Such a pie
    // must not be taken for one without room, because the depth of 79 still gives the side
    // something to fill.
    model.elevation = 0;
    model.depthPercent = 100;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    const PlotRect bounds{0, 0, 0, 0, 80, 200};
    chart.host().methodsOf(chart.plot())->setPlotBounds(chart.plot(), &bounds);
    const PieInfo& pie = chart.pie(0);
    EXPECT_EQ(pie.rx, 40);
    EXPECT_EQ(pie.ry, 0);
    EXPECT_EQ(pie.depth, 79);
    const Lines lines = chart.pullToEnd();
    // Each slice: its side fill and its own fill.
    EXPECT_EQ(linesStarting(lines, "FILL").size(), 6u);
    EXPECT_FALSE(linesStarting(lines, "POLYGON").empty());
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartStream, HugeAndUndefinedGeometryStillEndsTheStream) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int32_t hole : {0, INT32_MAX}) {
        // Not-a-number angles reach a host only as wedge offsets: a doughnut's
        // arcs get finite values here.
        refhost::ChartModel model =
            hole == 0 ? flatChart({nan, 1e300, 1}) : flatChart({1e300, 1, 1});
        model.labels.name = shownPiece(LABEL_PLACEMENT_OUTSIDE);
        model.labels.percent = shownPiece(1);
        // INT32_MAX also serves as a hole far larger than the pie, so the inner radius has to stay
        // finite and within range along with the centre, radii and depth set below.
        model.holePercent = hole;
        model.explosions[{0, 2}] = INT32_MAX;
        model.explosions[{0, 1}] = INT32_MIN;
        Chart chart(model);
        ASSERT_TRUE(chart.created());
        chart.host().setArcStepDegrees(30);
        chart.place(0, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX);
        chart.placeTitle(0, INT32_MAX, INT32_MAX);
        // The limit keeps a stream that does not end from hanging the test; such a run shows up as
        // "NO END" in its last line.
        const Lines lines = chart.pullToEnd(1000);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back(), "NO END") << hole;
        // Three slices with two labels each. No title mode is set, so the title adds no frame. The
        // slices with extreme angles and offsets are expected to be drawn too, not dropped, hence
        // also one fill per slice.
        EXPECT_EQ(linesStarting(lines, "TEXT_BEGIN").size(), 6u) << hole;
        EXPECT_EQ(linesStarting(lines, "FILL").size(), 3u) << hole;
        EXPECT_TRUE(chart.disposeClean());
    }
}

}  // namespace
