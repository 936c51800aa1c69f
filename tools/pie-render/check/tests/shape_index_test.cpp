// The index of drawn shapes --check asks which shapes a text's ink lies on:
// each way a box and a polygon share area is found, a box that only lies in
// a thin wedge's bounds is not, and on a pie of many thin wedges it answers
// exactly as testing every shape would.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "check/drawn_geometry.h"
#include "check/shape_index.h"

namespace {

using pie_render::Point;
using pie_render::Polygon;
using pie_render::polygonOf;
using pie_render::Rect;
using pie_render::ShapeIndex;

std::vector<const Polygon*> pointersTo(const std::vector<Polygon>& polygons) {
    std::vector<const Polygon*> pointers;
    for (const Polygon& p : polygons) pointers.push_back(&p);
    return pointers;
}

std::vector<std::size_t> byEveryShape(const std::vector<Polygon>& polygons, const Rect& r) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (overlaps(polygons[i], r)) found.push_back(i);
    return found;
}

// A fan of wedges from (cx, cy), each its centre and two rim points.
std::vector<Polygon> fan(int count, double cx, double cy, double radius) {
    const double pi = 3.14159265358979323846;
    std::vector<Polygon> wedges;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * pi * k / count, b = 2 * pi * (k + 1) / count;
        wedges.push_back(polygonOf({{cx, cy},
                                    {cx + radius * std::cos(a), cy + radius * std::sin(a)},
                                    {cx + radius * std::cos(b), cy + radius * std::sin(b)}}));
    }
    return wedges;
}

TEST(ShapeIndex, FindsEachWayABoxAndAPolygonShareArea) {
    const std::vector<Polygon> shapes = {
        polygonOf({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}),      // 0: a big square
        polygonOf({{2000, 2000}, {2010, 2000}, {2005, 2010}}),        // 1: a small triangle
        polygonOf({{3000, 0}, {3100, 0}, {3100, 100}}),               // 2: a triangle beside both
        polygonOf({{0, 0}, {5000, 5000}}),                            // 3: two points draw nothing
        polygonOf({{200, 200}, {800, 200}, {800, 800}, {200, 800}}),  // 4: a square on the big one
    };
    const ShapeIndex index(pointersTo(shapes));
    struct Case {
        const char* what;
        Rect box;
        std::vector<std::size_t> found;
    } cases[] = {
        {"box wholly inside both squares, far from their edges", {400, 400, 600, 600}, {0, 4}},
        {"box wholly inside the big square only", {50, 50, 100, 100}, {0}},
        {"triangle wholly inside the box", {1900, 1900, 2100, 2100}, {1}},
        {"box across the square's right edge", {900, 400, 1100, 600}, {0}},
        {"box over the square and the triangle", {990, 990, 2003, 2003}, {0, 1}},
        {"box touching the square's edge only", {1000, 400, 1100, 600}, {}},
        {"box in nothing", {1500, 100, 1600, 200}, {}},
        {"box beyond every shape", {9000, 9000, 9100, 9100}, {}},
        {"empty box", {500, 500, 500, 600}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(index.overlapping(c.box), c.found) << c.what;
}

TEST(ShapeIndex, PassesOverTheShapesOfTheGroupAskedOnly) {
    std::vector<Polygon> shapes = fan(400, 1000, 1000, 900);                    // group 0
    shapes.push_back(polygonOf({{1500, 1500}, {3000, 1500}, {3000, 3000}}));  // group 1, over the fan's corner
    std::vector<int32_t> groups(400, 0);
    groups.push_back(1);
    const ShapeIndex index(pointersTo(shapes), groups);
    const Rect onBoth{1550, 1510, 1600, 1540};
    const std::vector<std::size_t> all = index.overlapping(onBoth);
    ASSERT_GT(all.size(), 1u);
    EXPECT_EQ(all, byEveryShape(shapes, onBoth));
    EXPECT_EQ(index.overlapping(onBoth, 0), std::vector<std::size_t>{400});
    std::vector<std::size_t> fanOnly(all.begin(), all.end() - 1);
    EXPECT_EQ(index.overlapping(onBoth, 1), fanOnly);
}

TEST(ShapeIndex, ABoxBesideAThinWedgeInItsBoundsIsNotOnIt) {
    // A wedge from the centre to the rim at 45 degrees: its bounds are a
    // quarter of the pie, nearly all of it off the wedge.
    const std::vector<Polygon> shapes = {polygonOf({{0, 0}, {1000, 990}, {990, 1000}})};
    const ShapeIndex index(pointersTo(shapes));
    EXPECT_TRUE(index.overlapping({700, 100, 800, 200}).empty());
    EXPECT_TRUE(index.overlapping({100, 700, 200, 800}).empty());
    EXPECT_EQ(index.overlapping({495, 495, 505, 505}), std::vector<std::size_t>{0});
}

TEST(ShapeIndex, OnAPieOfThinWedgesAnswersAsTestingEveryShape) {
    // Every box of a sweep over the pie and round it, small and large,
    // finds what testing each wedge finds.
    const std::vector<Polygon> wedges = fan(3000, 5000, 4000, 3500);
    const ShapeIndex index(pointersTo(wedges));
    for (double size : {3.0, 40.0, 900.0})
        for (double x = 1000; x < 9000; x += 517)
            for (double y = 300; y < 8000; y += 611) {
                const Rect box{x, y, x + size, y + size * 0.6};
                ASSERT_EQ(index.overlapping(box), byEveryShape(wedges, box)) << x << "," << y << " size " << size;
            }
    // Boxes on the centre, where every wedge meets.
    for (const Rect& box : {Rect{4990, 3990, 5010, 4010}, Rect{5000, 4000, 5001, 4001}, Rect{4000, 3000, 6000, 5000}})
        EXPECT_EQ(index.overlapping(box), byEveryShape(wedges, box));
}

}  // namespace
