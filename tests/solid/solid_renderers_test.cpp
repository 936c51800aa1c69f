// Which walls the solid renderers queue for a slice, in which order, and what
// stays queued when a step fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "draw/solid_renderers.h"
#include "solid_fixture.h"

namespace {

using dorna::kHalfPi;
using dorna::kPi;
using dorna::kThreeHalfPi;
using dorna::kTwoPi;
using solidtest::deg;
using Names = std::vector<std::string>;

// The expected names follow from the angles. Rim walls cover the part of the slice between 180 and
// 360. The start's side wall appears when the start lies in the right half, the end's when the end
// lies in the left half, and neither at exactly 90 or 270. So 300 to 560 shows both sides, its end
// being at 200, while 200 to 340 shows none.
struct SliceCase {
    const char* name;
    double start;  // radians, as the drawing pass accumulates them
    double end;
    Names expected;
};

// The style lives on this stack frame, so it is only valid for the duration of the call. Angles go
// through unrounded, because several cases depend on the exact double at a boundary.
int32_t drawPie(solidtest::RendererFixture& f, double start, double end) {
    const SliceStyle style = solidtest::sliceStyle();
    return dorna::drawSolidSlice(f.plot(), &solidtest::kCentre, start, end, solidtest::kRx,
                                 solidtest::kRy, solidtest::kDepth, &style);
}

// No hole size is passed: the doughnut reads it from the plot's chart, so the fixture has to be
// built with a hole percentage.
int32_t drawRing(solidtest::RendererFixture& f, double start, double end) {
    const SliceStyle style = solidtest::sliceStyle();
    return dorna::drawSolidRingSlice(f.plot(), &solidtest::kCentre, start, end, solidtest::kRx,
                                     solidtest::kRy, solidtest::kDepth, &style);
}

// A wall through 0 is named up to 360 and beyond (see nameRecords).
const SliceCase kPieCases[] = {
    {"wholly behind", deg(30), deg(150), {"shade", "side 30", "side 150", "fill", "top 30-150"}},
    {"0 to exactly pi/2", 0.0, kHalfPi, {"shade", "side 0", "fill", "top 0-90"}},
    {"front, between the side limits", deg(200), deg(340),
     {"shade", "rim 200-340", "fill", "top 200-340"}},
    {"crossing 0 from the front", deg(300), deg(390),
     {"shade", "side 300", "rim 300-360", "fill", "top 300-390"}},
    {"crossing 0, both ends in front", deg(300), deg(560),
     {"shade", "side 300", "side 200", "rim 180-200", "rim 300-360", "fill", "top 300-560"}},
    {"crossing 0, both ends behind", deg(150), deg(390),
     {"shade", "rim 180-360", "fill", "top 150-390"}},
    {"last slice, ending at 2*pi", deg(240), kTwoPi, {"shade", "rim 240-360", "fill", "top 240-360"}},
    {"starting exactly at pi, crossing 0", kPi, deg(390),
     {"shade", "rim 180-360", "fill", "top 180-390"}},
    {"ending exactly at pi", deg(100), kPi, {"shade", "side 180", "fill", "top 100-180"}},
    {"pi/2 to 3*pi/2 exactly: no side wall", kHalfPi, kThreeHalfPi,
     {"shade", "rim 180-270", "fill", "top 90-270"}},
    {"crossing 0, ending exactly at pi", deg(200), kPi + kTwoPi,
     {"shade", "side 180", "rim 180-180", "rim 200-360", "fill", "top 200-540"}},
    {"zero-valued slice", deg(45), deg(45), {}},
    {"whole pie", deg(45), deg(45) + kTwoPi, {"shade", "rim 180-360", "fill", "top 45-405"}},
    {"whole pie from 0", 0.0, kTwoPi, {"shade", "rim 180-360", "fill", "top 0-360"}},
};

// Hole walls cover the part of the slice between 0 and 180, the opposite half from the rim walls.
// A slice that passes or ends at 2*pi may also queue walls of no sweep, such as "hole 0-0" when it
// ends there or "hole 180-180" when it starts at pi. These are expected records, and dropping them
// from the renderer would fail the comparison. Without the crossing, as from 180 to 250, no such
// hole wall appears.
const SliceCase kRingCases[] = {
    {"wholly behind", deg(30), deg(150),
     {"shade", "hole 30-150", "side 30", "side 150", "fill", "top 30-150"}},
    {"front, between the side limits", deg(200), deg(340),
     {"shade", "rim 200-340", "fill", "top 200-340"}},
    {"crossing 0 from the front", deg(300), deg(390),
     {"shade", "hole 0-30", "side 300", "rim 300-360", "fill", "top 300-390"}},
    {"crossing 0, both ends in front", deg(300), deg(560),
     {"shade", "hole 0-180", "side 300", "side 200", "rim 180-200", "rim 300-360", "fill", "top 300-560"}},
    {"crossing 0, both ends behind", deg(150), deg(390),
     {"shade", "hole 0-30", "hole 150-180", "rim 180-360", "fill", "top 150-390"}},
    {"last slice, ending at 2*pi, start in front", deg(240), kTwoPi,
     {"shade", "hole 0-0", "rim 240-360", "fill", "top 240-360"}},
    {"last slice, ending at 2*pi, start behind", deg(150), kTwoPi,
     {"shade", "hole 0-0", "hole 150-180", "rim 180-360", "fill", "top 150-360"}},
    {"starting exactly at pi, crossing 0", kPi, deg(390),
     {"shade", "hole 0-30", "hole 180-180", "rim 180-360", "fill", "top 180-390"}},
    {"starting exactly at pi, not crossing", kPi, deg(250),
     {"shade", "side 250", "rim 180-250", "fill", "top 180-250"}},
    {"ending exactly at pi", deg(100), kPi,
     {"shade", "hole 100-180", "side 180", "fill", "top 100-180"}},
    {"crossing 0, ending exactly at pi", deg(200), kPi + kTwoPi,
     {"shade", "hole 0-180", "side 180", "rim 180-180", "rim 200-360", "fill", "top 200-540"}},
    {"zero-valued slice", deg(45), deg(45), {}},
    {"whole pie", deg(45), deg(45) + kTwoPi,
     {"shade", "hole 0-180", "rim 180-360", "fill", "top 45-405"}},
};

// Each case gets a new fixture, so no record carries over to the next. The zero-valued slice must
// still return 1 although it queues nothing, and comparing whole vectors checks the order as well
// as the set of walls.
TEST(SolidSlice, QueuesTheVisibleWallsThenTheTop) {
    for (const SliceCase& c : kPieCases) {
        solidtest::RendererFixture f;
        EXPECT_EQ(drawPie(f, c.start, c.end), 1) << c.name;
        EXPECT_EQ(f.drainNamed(), c.expected) << c.name;
        EXPECT_TRUE(f.host().clean()) << c.name;
    }
}

// The host is checked after the drain, once the queued records have been released.
TEST(SolidRingSlice, QueuesTheHoleWallsThenTheOtherVisibleWallsThenTheTop) {
    for (const SliceCase& c : kRingCases) {
        solidtest::RendererFixture f(solidtest::kHolePercent);
        EXPECT_EQ(drawRing(f, c.start, c.end), 1) << c.name;
        EXPECT_EQ(f.drainNamed(), c.expected) << c.name;
        EXPECT_TRUE(f.host().clean()) << c.name;
    }
}

// One arc request as the host sees it: radii, then start and end in degrees.
struct ArcRequest {
    int32_t rx, ry;
    double start, end;
};

// The top face asks for its rim arc last in a pie; in a doughnut the hole's arc follows it. A cut
// slice's top has its end brought below a full turn, so 300 to 560 is requested as 300 to 200,
// while a whole pie keeps 45 to 405.
struct ArcCase {
    const char* name;
    bool ring;
    double start, end;
    std::vector<ArcRequest> expected;  // the walls' arcs, then the top face's
};

std::vector<ArcRequest> loggedArcs(const refhost::Host& host) {
    std::vector<ArcRequest> arcs;
    for (const std::string& line : host.callLog()) {
        int cx = 0, cy = 0;
        ArcRequest a{};
        // Six conversions are needed for a match, so log lines of other calls are skipped while
        // the arcs keep their call order. The centre is parsed only to get past it.
        if (std::sscanf(line.c_str(), "arcToPoints(centre=(%d,%d), radii=(%d,%d), start=%lf, end=%lf)",
                        &cx, &cy, &a.rx, &a.ry, &a.start, &a.end) == 6) {
            arcs.push_back(a);
        }
    }
    return arcs;
}

// The wall boundaries at 0, pi and 2*pi reach the host as exactly 0, 180 and
// 360 degrees; angles taken from the slice may carry rounding.
bool sameAngle(double expected, double seen) {
    // 0 and 360 are the same direction but not interchangeable here: a wall expected to end at 360
    // fails if the host saw 0. Other angles, such as 390 brought down to 30, get a small
    // tolerance.
    if (expected == 0.0 || expected == 180.0 || expected == 360.0) return seen == expected;
    return std::fabs(seen - expected) < 1e-9;
}

TEST(SolidRenderers, ArcRequestsCarryTheExactBoundaryAngles) {
    // Only the radii of this constant are used; its angles are fillers. The hole's 500 and 300 are
    // 50 percent of them.
    const ArcRequest kOuter{1000, 600, 0, 0};
    auto outer = [&](double a, double b) { return ArcRequest{kOuter.rx, kOuter.ry, a, b}; };
    auto hole = [](double a, double b) { return ArcRequest{500, 300, a, b}; };
    const ArcCase cases[] = {
        {"pie, crossing 0 from the front", false, deg(300), deg(390),
         {outer(300, 0), outer(300, 30)}},
        {"pie, both ends in front", false, deg(300), deg(560),
         {outer(180, 200), outer(300, 360), outer(300, 200)}},
        {"pie, last slice ending at 2*pi", false, deg(240), kTwoPi, {outer(240, 0), outer(240, 0)}},
        {"pie, whole", false, deg(45), deg(405), {outer(180, 360), outer(45, 405)}},
        {"doughnut, both ends behind", true, deg(150), deg(390),
         {hole(0, 30), hole(150, 180), outer(180, 0), outer(150, 30), hole(150, 30)}},
        {"doughnut, last slice ending at 2*pi", true, deg(150), kTwoPi,
         {hole(0, 0), hole(150, 180), outer(180, 0), outer(150, 0), hole(150, 0)}},
        {"doughnut, starting exactly at pi, crossing 0", true, kPi, deg(390),
         {hole(0, 30), hole(180, 180), outer(180, 0), outer(180, 30), hole(180, 30)}},
        {"doughnut, both ends in front", true, deg(300), deg(560),
         {hole(0, 180), outer(180, 200), outer(300, 360), outer(300, 200), hole(300, 200)}},
        {"doughnut, whole", true, deg(45), deg(405),
         {hole(0, 180), outer(180, 360), outer(45, 405), hole(45, 405)}},
    };
    for (const ArcCase& c : cases) {
        solidtest::RendererFixture f(c.ring ? solidtest::kHolePercent : 0);
        // Set before drawing, since the arcs are read back from the call log afterwards.
        f.host().setLogging(false, true);
        EXPECT_EQ(c.ring ? drawRing(f, c.start, c.end) : drawPie(f, c.start, c.end), 1) << c.name;
        const std::vector<ArcRequest> seen = loggedArcs(f.host());
        // Must stop the test on a mismatch, because the loop below indexes the expected list by
        // the number of arcs seen.
        ASSERT_EQ(seen.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < seen.size(); ++i) {
            const ArcRequest& want = c.expected[i];
            EXPECT_EQ(seen[i].rx, want.rx) << c.name << ", arc " << i;
            EXPECT_EQ(seen[i].ry, want.ry) << c.name << ", arc " << i;
            EXPECT_TRUE(sameAngle(want.start, seen[i].start))
                << c.name << ", arc " << i << " starts at " << seen[i].start;
            EXPECT_TRUE(sameAngle(want.end, seen[i].end))
                << c.name << ", arc " << i << " ends at " << seen[i].end;
        }
        // The names do not matter here; draining releases the records before the host is checked.
        f.drainPrinted();
        EXPECT_TRUE(f.host().clean()) << c.name;
    }
}

// A pie of one slice, as the drawing pass hands it over: the start brought
// into [0, 2*pi) and the end a full turn on. The rounded sum must not turn it
// into a cut slice, whatever the first angle.
TEST(SolidRenderers, APieOfOneSliceIsWholeFromEveryFirstAngle) {
    for (int degrees = 0; degrees < 360; ++degrees) {
        const double start = dorna::normalizeAngle(degrees * dorna::kRadiansPerDegree);
        // The addition rounds, so the difference between end and start need not equal kTwoPi to
        // the last bit.
        const double end = start + kTwoPi;
        // The walls are the same for every first angle and only the top's name moves: 45 gives
        // "top 45-405".
        const std::string top =
            "top " + std::to_string(degrees) + "-" + std::to_string(degrees + 360);
        solidtest::RendererFixture pie;
        EXPECT_EQ(drawPie(pie, start, end), 1);
        EXPECT_EQ(pie.drainNamed(), (Names{"shade", "rim 180-360", "fill", top})) << degrees;
        solidtest::RendererFixture ring(solidtest::kHolePercent);
        EXPECT_EQ(drawRing(ring, start, end), 1);
        EXPECT_EQ(ring.drainNamed(), (Names{"shade", "hole 0-180", "rim 180-360", "fill", top}))
            << degrees;
        EXPECT_TRUE(pie.host().clean() && ring.host().clean()) << degrees;
    }
}

// Values that overrun the total accumulate angles so large that two
// neighbours can meet once brought into [0, 2*pi). The slice between them has
// a received sweep of one ulp: a sliver, never the whole pie.
TEST(SolidRenderers, ASliceOfOneUlpIsNeverTheWholePie) {
    double start = 100.0;
    double end = std::nextafter(start, 200.0);
    // Walks up one representable double at a time, keeping end the direct neighbour of start,
    // until both normalize to the same value. That pair looks like a full turn to code that
    // compares only the normalized angles.
    while (dorna::normalizeAngle(start) != dorna::normalizeAngle(end)) {
        start = end;
        end = std::nextafter(start, 200.0);
    }
    // Confirms that the search found a pair close to where it began.
    ASSERT_LT(start, 101.0);
    for (const bool ring : {false, true}) {
        solidtest::RendererFixture f(ring ? solidtest::kHolePercent : 0);
        EXPECT_EQ(ring ? drawRing(f, start, end) : drawPie(f, start, end), 1);
        for (const std::string& name : f.drainNamed()) {
            // Searching backwards from position 0 can only match at the very start, so this
            // rejects names that begin with the full front wall.
            EXPECT_NE(name.rfind("rim 180-360", 0), 0u) << ring << ": the whole front wall";
            int from = 0, to = 0;
            if (std::sscanf(name.c_str(), "top %d-%d", &from, &to) == 2) {
                // At 100 radians, about 330 degrees after whole turns, "top 330-330" passes and
                // "top 330-690" fails.
                EXPECT_EQ(from, to) << ring << ": a top face of a sweep, " << name;
            }
        }
        EXPECT_TRUE(f.host().clean());
    }
}

}  // namespace
