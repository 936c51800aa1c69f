// The flat renderers on a hand-made plot: what one slice queues, and what
// each failure releases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draw/ellipse.h"
#include "draw/flat_renderers.h"
#include "fixture_plot.h"

namespace {

using drawtest::FixturePlot;
using Lines = std::vector<std::string>;

constexpr double kDeg = dorna::kRadiansPerDegree;
const char* const kFillLine = "FILL kind=1 c1=10,20,30,40 c2=0,0,0,0";

SliceStyle plainStyle() {
    SliceStyle style;
    std::memset(&style, 0, sizeof style);
    style.fillKind = FILL_SOLID;
    style.colour1[0] = 10;
    style.colour1[1] = 20;
    style.colour1[2] = 30;
    style.colour1[3] = 40;
    return style;
}

int32_t flatSlice(FixturePlot& f, PlotPoint centre, double start, double end, double rx,
                  double ry) {
    const SliceStyle style = plainStyle();
    return dorna::drawFlatSlice(f.plot(), &centre, start, end, rx, ry, 0.0, &style);
}

int32_t ringSlice(FixturePlot& f, PlotPoint centre, double start, double end, double rx,
                  double ry) {
    const SliceStyle style = plainStyle();
    return dorna::drawFlatRingSlice(f.plot(), &centre, start, end, rx, ry, 0.0, &style);
}

FixturePlot* withHole(FixturePlot& f, int32_t holePercent) {
    f.host().chart()->holePercent = holePercent;
    return &f;
}

TEST(FlatSlice, CircularSliceIsAFillAndAWedgeWithRoundedRimOffsets) {
    struct Case {
        double start, end;
        const char* wedge;
    };
    const Case cases[] = {
        {0.0, dorna::kHalfPi, "PIE centre=(200,150) start=(150,0) end=(0,150) r=150 mode=1 flags=0"},
        {0.0, dorna::kPi, "PIE centre=(200,150) start=(150,0) end=(-149,0) r=150 mode=1 flags=0"},
        {dorna::kPi, dorna::kThreeHalfPi,
         "PIE centre=(200,150) start=(-149,0) end=(0,-149) r=150 mode=1 flags=0"},
        // An end below the start (a top face crossing 0) sweeps through 0.
        {350 * kDeg, 10 * kDeg,
         "PIE centre=(200,150) start=(148,-25) end=(148,26) r=150 mode=1 flags=0"},
        // Angles accumulated past a full turn.
        {400 * kDeg, 420 * kDeg,
         "PIE centre=(200,150) start=(115,96) end=(75,130) r=150 mode=1 flags=0"},
    };
    for (const Case& c : cases) {
        FixturePlot f;
        EXPECT_EQ(flatSlice(f, {200, 150}, c.start, c.end, 150, 150), 1);
        EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, c.wedge})) << c.start;
        EXPECT_TRUE(f.host().clean());
    }
}

TEST(FlatSlice, FillIsAByteCopyOfTheStyle) {
    FixturePlot f;
    SliceStyle style;
    auto* bytes = reinterpret_cast<unsigned char*>(&style);
    for (size_t i = 0; i < sizeof style; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    const PlotPoint centre{0, 0};
    ASSERT_EQ(dorna::drawFlatSlice(f.plot(), &centre, 0.0, 1.0, 50, 50, 0.0, &style), 1);
    DisplayRecord* fill = f.services()->popRecord(f.services(), &f.plot()->pending, 0);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->kind, REC_FILL);
    EXPECT_EQ(std::memcmp(&fill->as.fill, &style, sizeof style), 0);
    f.services()->freeRecord(f.services(), fill);
    f.takeQueued();
    EXPECT_TRUE(f.host().clean());
}

TEST(FlatSlice, ZeroSweepMakesNothing) {
    FixturePlot f;
    EXPECT_EQ(flatSlice(f, {0, 0}, 1.25, 1.25, 100, 100), 1);
    EXPECT_EQ(f.plot()->pending, nullptr);
    EXPECT_EQ(f.host().live().records, 0);
}

TEST(FlatSlice, WholeCircleIsAWedgeWithEqualOffsets) {
    FixturePlot f;
    const double start = 30 * kDeg;
    EXPECT_EQ(flatSlice(f, {200, 150}, start, start + dorna::kTwoPi, 150, 150), 1);
    EXPECT_EQ(f.takeQueued(),
              (Lines{kFillLine, "PIE centre=(200,150) start=(130,75) end=(130,75) r=150 mode=1 flags=0"}));
    // Wherever the circle starts, and however the end's rounding falls.
    for (int i = 0; i < 3600; ++i) {
        const double s = i * 0.1 * kDeg;
        ASSERT_EQ(flatSlice(f, {0, 0}, s, s + dorna::kTwoPi, 997, 997), 1);
        const Lines lines = f.takeQueued();
        ASSERT_EQ(lines.size(), 2u);
        const std::string& wedge = lines[1];
        ASSERT_EQ(wedge.rfind("PIE ", 0), 0u) << wedge;
        const std::string from = wedge.substr(wedge.find("start=") + 6);
        const std::string to = wedge.substr(wedge.find("end=") + 4);
        EXPECT_EQ(from.substr(0, from.find(')')), to.substr(0, to.find(')'))) << wedge;
    }
}

TEST(FlatSlice, UnequalRadiiGiveTheArcClosedAtTheCentre) {
    FixturePlot f;
    f.host().setArcStepDegrees(90);
    EXPECT_EQ(flatSlice(f, {10, 20}, 0.0, dorna::kHalfPi, 100, 50), 1);
    EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, "POLYGON n=3 (110,20) (10,70) (10,20)"}));
    // A whole ellipse asks for the arc from the start to the start plus 360.
    EXPECT_EQ(flatSlice(f, {0, 0}, 0.0, dorna::kTwoPi, 100, 50), 1);
    EXPECT_EQ(f.takeQueued(),
              (Lines{kFillLine, "POLYGON n=6 (100,0) (0,50) (-100,0) (0,-50) (100,0) (0,0)"}));
    // Radii equal to within a fraction are not a circle.
    EXPECT_EQ(flatSlice(f, {0, 0}, 0.0, dorna::kHalfPi, 100, 100.0000001), 1);
    EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, "POLYGON n=3 (100,0) (0,100) (0,0)"}));
    EXPECT_TRUE(f.host().clean());
}

// The counter-clockwise turn from one wedge offset to the other, as a host
// sweeping from start to end reads it (a full turn when they coincide).
double hostSweep(const DisplayRecord* wedge) {
    const PieFields& p = wedge->as.pie;
    double turn = std::atan2(p.endY, p.endX) - std::atan2(p.startY, p.startX);
    if (turn <= 0.0) turn += dorna::kTwoPi;
    return turn;
}

TEST(FlatSlice, SliversNeverBecomeAWedgeAHostDrawsAsADisc) {
    FixturePlot f;
    f.host().setArcStepDegrees(1);
    int wedges = 0;
    int polygons = 0;
    for (double sweepDegrees : {0.01, 0.3, 0.7}) {
        for (double r : {2.0, 5.0, 20.0, 150.0, 1000.0}) {
            for (int i = 0; i < 720; ++i) {
                const double start = i * 0.5 * kDeg + 0.05 * kDeg * (i % 3);
                const double sweep = sweepDegrees * kDeg;
                ASSERT_EQ(flatSlice(f, {0, 0}, start, start + sweep, r, r), 1);
                DisplayRecord* fill = f.services()->popRecord(f.services(), &f.plot()->pending, 0);
                DisplayRecord* shape = f.services()->popRecord(f.services(), &f.plot()->pending, 0);
                ASSERT_NE(shape, nullptr);
                if (shape->kind == REC_PIE) {
                    ++wedges;
                    // Rounding to whole units may widen a sliver of a small
                    // pie by a unit of its rim, never to a disc.
                    EXPECT_LT(hostSweep(shape), 90 * kDeg)
                        << "sliver of " << sweepDegrees << " at " << start / kDeg << ", r " << r;
                } else {
                    ++polygons;
                    ASSERT_EQ(shape->kind, REC_POLYGON);
                    const PointList* points = shape->as.polygon;
                    ASSERT_GE(points->count, 2);
                    EXPECT_EQ(points->points[points->count - 1].x, 0);
                    EXPECT_EQ(points->points[points->count - 1].y, 0);
                }
                f.services()->freeRecord(f.services(), fill);
                f.services()->freeRecord(f.services(), shape);
            }
        }
    }
    EXPECT_GT(wedges, 0);
    EXPECT_GT(polygons, 0);
    EXPECT_TRUE(f.host().clean());
}

TEST(FlatSlice, SliceWhoseRimPointsRoundTogetherTakesThePolygon) {
    FixturePlot f;
    f.host().setArcStepDegrees(1);
    // 0.3 degrees from 0.2 degrees at radius 150: both rim points round to
    // (150, 1).
    EXPECT_EQ(flatSlice(f, {0, 0}, 0.2 * kDeg, 0.5 * kDeg, 150, 150), 1);
    EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, "POLYGON n=3 (150,1) (150,1) (0,0)"}));
    // At radius 2 rounding puts the end on the start's ray, (0, 2) then
    // (0, 1): a host would sweep the full turn.
    EXPECT_EQ(flatSlice(f, {0, 0}, 131.2 * kDeg, 131.5 * kDeg, 2, 2), 1);
    const Lines sameRay = f.takeQueued();
    ASSERT_EQ(sameRay.size(), 2u);
    EXPECT_EQ(sameRay[1].rfind("POLYGON n=", 0), 0u) << sameRay[1];
    // A slice short of the whole circle by a sliver whose rim points round
    // together to (150, 0) does not become a disc.
    EXPECT_EQ(flatSlice(f, {0, 0}, 0.1 * kDeg, 359.95 * kDeg, 150, 150), 1);
    const Lines nearlyWhole = f.takeQueued();
    ASSERT_EQ(nearlyWhole.size(), 2u);
    EXPECT_EQ(nearlyWhole[1].rfind("POLYGON n=", 0), 0u) << nearlyWhole[1];
    // A sliver crossing 0 as a top face brings it in.
    EXPECT_EQ(flatSlice(f, {0, 0}, 359.9 * kDeg, 0.1 * kDeg, 150, 150), 1);
    const Lines crossing = f.takeQueued();
    ASSERT_EQ(crossing.size(), 2u);
    EXPECT_EQ(crossing[1].rfind("POLYGON n=", 0), 0u) << crossing[1];
    // 0.7 degrees at radius 150 rounds to two distinct points: a wedge.
    EXPECT_EQ(flatSlice(f, {0, 0}, 0.2 * kDeg, 0.9 * kDeg, 150, 150), 1);
    EXPECT_EQ(f.takeQueued(),
              (Lines{kFillLine, "PIE centre=(0,0) start=(150,1) end=(150,2) r=150 mode=1 flags=0"}));
    EXPECT_TRUE(f.host().clean());
}

TEST(FlatSlice, HugeRadiusSaturatesTheWedge) {
    FixturePlot f;
    EXPECT_EQ(flatSlice(f, {0, 0}, 0.0, dorna::kHalfPi, 3e9, 3e9), 1);
    EXPECT_EQ(f.takeQueued(),
              (Lines{kFillLine,
                     "PIE centre=(0,0) start=(2147483647,0) end=(0,2147483647) r=2147483647 mode=1 flags=0"}));
    EXPECT_TRUE(f.host().clean());
}

TEST(FlatRingSlice, OuterArcThenTheHolesArcBackwards) {
    FixturePlot f;
    f.host().setArcStepDegrees(90);
    withHole(f, 50);
    EXPECT_EQ(ringSlice(f, {0, 0}, 0.0, dorna::kHalfPi, 100, 100), 1);
    EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, "POLYGON n=4 (100,0) (0,100) (0,50) (50,0)"}));
    // A zero sweep still queues a fill and the polygon of two one-point arcs.
    EXPECT_EQ(ringSlice(f, {0, 0}, 0.0, 0.0, 100, 100), 1);
    EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, "POLYGON n=2 (100,0) (50,0)"}));
    EXPECT_TRUE(f.host().clean());
}

TEST(FlatRingSlice, HoleRadiiArePercentTimesRadiusRoundedAndNotClamped) {
    struct Case {
        int32_t hole;
        double rx, ry;
        const char* polygon;
    };
    const Case cases[] = {
        {25, 10, 10, "POLYGON n=4 (10,0) (0,10) (0,3) (3,0)"},     // 2.5 rounds to 3
        {100, 80, 40, "POLYGON n=4 (80,0) (0,40) (0,40) (80,0)"},  // the rim itself
        {150, 80, 40, "POLYGON n=4 (80,0) (0,40) (0,60) (120,0)"}, // outside the rim
    };
    for (const Case& c : cases) {
        FixturePlot f;
        f.host().setArcStepDegrees(90);
        withHole(f, c.hole);
        EXPECT_EQ(ringSlice(f, {0, 0}, 0.0, dorna::kHalfPi, c.rx, c.ry), 1);
        EXPECT_EQ(f.takeQueued(), (Lines{kFillLine, c.polygon})) << c.hole;
        EXPECT_TRUE(f.host().clean());
    }
}

// Each failure of a service the renderer calls: the result, what stays
// queued, and nothing left live once the queue is emptied.
TEST(FlatRenderers, EveryFailureReleasesWhatIsNotQueued) {
    using refhost::FaultPlan;
    using refhost::Slot;
    enum class Shape { wedge, piePolygon, ring };
    struct Case {
        Shape shape;
        FaultPlan plan;
        Lines queued;
    };
    const Case cases[] = {
        {Shape::wedge, FaultPlan::once(1, Slot::newRecord), {}},       // the fill
        {Shape::wedge, FaultPlan::once(2, Slot::newRecord), {}},       // the wedge
        {Shape::wedge, FaultPlan::once(1, Slot::appendRecord), {}},    // queueing the fill
        {Shape::wedge, FaultPlan::once(2, Slot::appendRecord), {kFillLine}},
        {Shape::piePolygon, FaultPlan::once(2, Slot::newRecord), {}},  // the polygon
        {Shape::piePolygon, FaultPlan::once(1, Slot::arcToPoints), {}},
        {Shape::piePolygon, FaultPlan::once(1, Slot::newPointList), {}},
        {Shape::piePolygon, FaultPlan::once(1, Slot::appendRecord), {}},
        {Shape::piePolygon, FaultPlan::once(2, Slot::appendRecord), {kFillLine}},
        {Shape::ring, FaultPlan::once(1, Slot::newRecord), {}},
        {Shape::ring, FaultPlan::once(2, Slot::newRecord), {}},
        {Shape::ring, FaultPlan::once(1, Slot::arcToPoints), {}},  // the outer arc
        {Shape::ring, FaultPlan::once(2, Slot::arcToPoints), {}},  // the hole's arc
        {Shape::ring, FaultPlan::once(1, Slot::newPointList), {}},
        {Shape::ring, FaultPlan::once(1, Slot::appendRecord), {}},
        {Shape::ring, FaultPlan::once(2, Slot::appendRecord), {kFillLine}},
    };
    int index = 0;
    for (const Case& c : cases) {
        FixturePlot f;
        withHole(f, 40);
        f.host().setFaultPlan(c.plan);
        int32_t result = 0;
        switch (c.shape) {
            case Shape::wedge: result = flatSlice(f, {0, 0}, 0.0, 1.0, 100, 100); break;
            case Shape::piePolygon: result = flatSlice(f, {0, 0}, 0.0, 1.0, 100, 60); break;
            case Shape::ring: result = ringSlice(f, {0, 0}, 0.0, 1.0, 100, 100); break;
        }
        EXPECT_EQ(result, 0) << "case " << index;
        EXPECT_EQ(f.host().faultsInjected(), 1) << "case " << index;
        f.host().setFaultPlan(FaultPlan::none());
        EXPECT_EQ(f.takeQueued(), c.queued) << "case " << index;
        EXPECT_TRUE(f.host().clean()) << "case " << index;
        ++index;
    }
}

}  // namespace
