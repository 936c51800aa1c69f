// arcToPoints: counter-clockwise sampling, through 0, beyond a turn, both
// ends included, and hostile requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "refhost/ref_host.h"

namespace {

// A plain copy of a sampled point with the equality that comparing whole vectors needs.
struct Point {
    int32_t x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
// Lets a failed expectation print coordinates instead of raw bytes. It has to stay in the
// namespace of Point, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << "," << p.y << ")";
}

// Each test gets a fresh host, so step settings and recorded requests do not carry over to the
// next one.
class Arcs : public ::testing::Test {
protected:
    // The points of an arc around (100, 200) with radii 10 and 5, or none
    // when the host refuses the request.
    std::vector<Point> arc(double start, double end, int32_t rx = 10, int32_t ry = 5,
                           int32_t cx = 100, int32_t cy = 200) {
        ArcSpec spec{cx, cy, rx, ry, start, end, 0.0};
        RenderServices* s = host.services();
        PointList* list = s->arcToPoints(s, &spec);
        std::vector<Point> points;
        // An accepted request has at least one point, even with no sweep, so an empty result tells
        // the tests that the host refused.
        if (list == nullptr) return points;
        for (int32_t i = 0; i < list->count; ++i)
            points.push_back({list->points[i].x, list->points[i].y});
        // The points have been copied by now. The list belongs to the caller and must go back to
        // the host, or TearDown finds it still live.
        s->freePointList(s, list);
        return points;
    }
    // Runs after every test, so a list that was not freed or a recorded misuse fails the test that
    // caused it.
    void TearDown() override { EXPECT_TRUE(host.clean()); }

    refhost::Host host;
};

TEST_F(Arcs, SampleCounterClockwiseWithBothEnds) {
    host.setArcStepDegrees(90);
    // With 90-degree steps the samples lie at 0, 90 and 180. The y coordinate grows with the sine,
    // so 90 degrees is at 200 + 5 = 205.
    EXPECT_EQ(arc(0, 180), (std::vector<Point>{{110, 200}, {100, 205}, {90, 200}}));
    // Through 0 degrees when the end is below the start.
    EXPECT_EQ(arc(270, 90), (std::vector<Point>{{100, 195}, {110, 200}, {100, 205}}));
    // An end above 360 is the same arc.
    EXPECT_EQ(arc(270, 450), arc(270, 90));
    // An end more than a turn below the start: 40 degrees round to 360.
    EXPECT_EQ(arc(400, 0).size(), 5u);
    // From 400 the sweep to 0 is 320 degrees after whole turns are added. ceil(320 / 90) = 4 steps
    // of 80 degrees make the five points, and the last one is at angle 0.
    EXPECT_EQ(arc(400, 0).back(), (Point{110, 200}));
}

// Kept only while recording, each with the slice of the latest style request.
TEST_F(Arcs, RequestsAreKeptWithTheStyledSliceWhileRecording) {
    arc(0, 90);
    EXPECT_TRUE(host.arcRequests().empty());
    host.recordArcRequests(true);
    // Recorded before any style request, so it carries -1 for both pie and slice.
    arc(0, 90, 10, 5, 1, 2);
    ChartHost* h = host.chartHost();
    SliceStyle style{};
    // The style itself is not used. The call is made because the host remembers its pie and slice
    // and attaches them to the arcs that follow.
    h->getSliceStyle(h, host.chart(), 3, 7, &style);
    arc(45, 400, 30, 20, 3, 4);
    ASSERT_EQ(host.arcRequests().size(), 2u);
    const refhost::ArcRequest& first = host.arcRequests()[0];
    const refhost::ArcRequest& second = host.arcRequests()[1];
    EXPECT_EQ(std::make_pair(first.pie, first.slice), std::make_pair(-1, -1));
    EXPECT_EQ(std::make_pair(second.pie, second.slice), std::make_pair(3, 7));
    EXPECT_EQ(second.arc.centreX, 3);
    EXPECT_EQ(second.arc.radiusY, 20);
    EXPECT_EQ(second.arc.endDegrees, 400);
    // Stopping keeps what was recorded, so the count stays 2 after one more arc.
    host.recordArcRequests(false);
    arc(0, 90);
    EXPECT_EQ(host.arcRequests().size(), 2u);
}

TEST_F(Arcs, StepsAreEqualAndNoWiderThanAsked) {
    host.setArcStepDegrees(7);
    // 100 / 7 is about 14.3, so 15 equal steps of about 6.67 degrees are taken, with 16 points.
    // The large radius keeps small angle errors from vanishing in the rounding to whole
    // coordinates.
    const std::vector<Point> points = arc(10, 110, 1000, 1000, 0, 0);
    ASSERT_EQ(points.size(), 16u) << "ceil(100 / 7) steps";
    const double radiansPerDegree = 3.14159265358979323846 / 180.0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Each angle is worked out from the index, not by adding up steps, so point 15 lands on
        // 110 degrees.
        const double a = (10.0 + 100.0 * static_cast<double>(i) / 15.0) * radiansPerDegree;
        EXPECT_EQ(points[i], (Point{static_cast<int32_t>(std::lround(1000 * std::cos(a))),
                                    static_cast<int32_t>(std::lround(1000 * std::sin(a)))}))
            << i;
    }
    host.setArcStepDegrees(0);  // the default density: at most 2 degrees a step
    EXPECT_EQ(arc(0, 360).size(), 181u);
}

TEST_F(Arcs, ZeroSweepIsOnePointAndAFullTurnIsTheMost) {
    host.setArcStepDegrees(90);
    // 100 + 10 cos 45 is 107.07 and 200 + 5 sin 45 is 203.54; rounding to the nearest gives (107,
    // 204).
    EXPECT_EQ(arc(45, 45), (std::vector<Point>{{107, 204}}));
    EXPECT_EQ(arc(360, 0).size(), 1u) << "a whole turn below the start is no sweep";
    const std::vector<Point> turn = arc(0, 360);
    ASSERT_EQ(turn.size(), 5u);
    EXPECT_EQ(turn.front(), turn.back());
    // The end is far beyond a turn, so the sweep is held at 360 degrees, and the result still has
    // only five points.
    EXPECT_EQ(arc(0, 1e12), turn) << "sweeps beyond a turn are one turn";
}

TEST_F(Arcs, HostileRequestsStayBounded) {
    EXPECT_TRUE(arc(std::nan(""), 10).empty());
    EXPECT_TRUE(arc(0, std::numeric_limits<double>::infinity()).empty());
    // Both ends are finite, but their difference is infinite, so checking the ends alone would not
    // catch this request.
    EXPECT_TRUE(arc(-1e308, 1e308).empty()) << "the sweep overflows";
    host.setArcStepDegrees(1e-12);
    // The step is held at 0.01 degree: 360 / 0.01 = 36000 steps and one more point. The requested
    // step would need 3.6e14.
    EXPECT_EQ(arc(0, 360).size(), 36001u) << "steps finer than 0.01 degree are not taken";
    host.setArcStepDegrees(90);
    const int32_t big = std::numeric_limits<int32_t>::max();
    // At 0 degrees x would be twice the largest int32_t and is held at that limit. At 180 degrees
    // centre and radius cancel to 0, and at 90 degrees the negative centre cancels the radius in
    // y.
    const std::vector<Point> far = arc(0, 180, big, big, big, -big);
    ASSERT_EQ(far.size(), 3u);
    EXPECT_EQ(far[0].x, big) << "coordinates saturate";
    EXPECT_EQ(far[2].x, 0);
    EXPECT_EQ(far[1].y, 0);
}

}  // namespace
