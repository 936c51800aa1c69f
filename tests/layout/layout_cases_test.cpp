// The layout's geometry for a table of charts, each checked pie by pie and
// field by field. A failure prints the whole layout it got.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "layout_fixture.h"

namespace layouttest {
namespace {

constexpr int32_t kMax = INT32_MAX;
constexpr int32_t kMin = INT32_MIN;
// NaN compares false with every number, so a check such as scale <= 0 lets it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

PieSpec flat() { return PieSpec{}; }

// The explosion does not go into PieInfo: the fixture hands it to the host's model, and the layout
// has to ask for it through getExplosion.
PieSpec withExplosion(int32_t explosion) {
    PieSpec pie;
    pie.explosion = explosion;
    return pie;
}

// Label room is kept on both sides of a pie: a height of 10 in a rectangle 300 high leaves 280 for
// the diameter, so the radius is 140.
PieSpec labelled(int32_t labelW, int32_t labelH) {
    PieSpec pie;
    pie.maxOutsideW = labelW;
    pie.maxOutsideH = labelH;
    return pie;
}

PieSpec titledAbove(int32_t width, int32_t height, int32_t labelW = 0, int32_t labelH = 0) {
    PieSpec pie = labelled(labelW, labelH);
    pie.titled = true;
    pie.titleWidth = width;
    pie.titleHeightAbove = height;
    return pie;
}

PieSpec titledBelow(int32_t width, int32_t height, int32_t labelW = 0, int32_t labelH = 0) {
    PieSpec pie = labelled(labelW, labelH);
    pie.titled = true;
    pie.titleWidth = width;
    pie.titleHeightBelow = height;
    return pie;
}

// yScale works on the same scale as the radius, depthScale on the whole width. In a rectangle 400
// wide, solid(0.5, 0.1) gives radii 200 and 100 and a depth of 0.1 * 400 = 40.
PieSpec solid(double yScale, double depthScale) {
    PieSpec pie;
    pie.yScale = yScale;
    pie.depthScale = depthScale;
    return pie;
}

// Both scales have to change together for the pie to stay round, since yScale is not multiplied by
// radiusScale.
PieSpec sized(double factor) {
    PieSpec pie;
    pie.radiusScale = factor;
    pie.yScale = factor;
    return pie;
}

PieSpec unsized() {
    PieSpec pie;
    pie.radiusScale = kNaN;
    pie.yScale = kNaN;
    return pie;
}

std::vector<PieSpec> repeat(int32_t count, const PieSpec& pie) {
    return std::vector<PieSpec>(static_cast<size_t>(count), pie);
}

PieGeometry at(int32_t cx, int32_t cy, int32_t r, PlotPoint title = kUnsetTitle) {
    return {cx, cy, r, r, 0, title};
}

PieGeometry solidAt(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t depth) {
    return {cx, cy, rx, ry, depth, kUnsetTitle};
}

struct LayoutCase {
    const char* name;
    PlotRect rect;
    std::vector<PieSpec> pies;
    std::vector<PieGeometry> expected;
    int32_t sizeMode = SIZE_MODE_NONE;
};

// In the expected values y grows upwards from the rectangle's bottom, and pies fill rows from left
// to right with the first row on top.
std::vector<LayoutCase> cases() {
    std::vector<LayoutCase> table;
    // Standard flat pies, no titles or labels.
    table.push_back({"one pie, height-bound", rectOf(0, 0, 400, 300), {flat()},
                     {at(200, 150, 150)}});
    table.push_back({"four pies, two columns", rectOf(0, 0, 400, 400), repeat(4, flat()),
                     {at(100, 300, 100), at(300, 300, 100), at(100, 100, 100), at(300, 100, 100)}});
    table.push_back({"three pies, partial row of one", rectOf(0, 0, 400, 400), repeat(3, flat()),
                     {at(100, 300, 100), at(300, 300, 100), at(200, 100, 100)}});
    // One column gives each pie 250 of the height and a radius of 125; two columns would give 200
    // of the width and only 100.
    table.push_back({"two pies, tied errors keep one column", rectOf(0, 0, 400, 500),
                     repeat(2, flat()), {at(200, 375, 125), at(200, 125, 125)}});
    // Scale 166.67: each column is 167.17 wide with its rounding half.
    table.push_back({"one row at a fractional scale", rectOf(0, 0, 500, 200), repeat(3, flat()),
                     {at(83, 100, 83), at(250, 100, 83), at(417, 100, 83)}});
    table.push_back({"rectangle away from the origin", rectOf(-50, 100, 400, 400),
                     repeat(3, flat()), {at(50, 400, 100), at(250, 400, 100), at(150, 200, 100)}});

    // Sized by value: the partial row is wider than the columns above it and
    // spreads its two pies with the horizontal gap of a height-bound grid.
    table.push_back({"partial row wider than the full rows", rectOf(0, 0, 400, 250),
                     {sized(0.5), sized(0.5), sized(0.5), sized(1.0), sized(1.0)},
                     {at(52, 208, 42), at(157, 208, 42), at(262, 208, 42), at(94, 83, 83),
                      at(282, 83, 83)}});

    // Explosion allowance: the centre comes from the unshrunk radii.
    table.push_back({"explosion 25 shrinks by 0.8", rectOf(0, 0, 400, 300), {withExplosion(25)},
                     {at(200, 150, 120)}});
    // Both radii are 125 * 100 / (100 + 25) = 100, while the centres stay where radii of 125 put
    // them.
    table.push_back({"largest explosion of the chart shrinks every pie", rectOf(0, 0, 400, 500),
                     {withExplosion(25), withExplosion(-10)},
                     {at(200, 375, 100), at(200, 125, 100)}});
    table.push_back({"explosions 0 or negative do not shrink", rectOf(0, 0, 400, 500),
                     {withExplosion(-10), withExplosion(0)},
                     {at(200, 375, 125), at(200, 125, 125)}});

    // Titles and outside labels.
    table.push_back({"titles above with labels", rectOf(0, 0, 600, 600),
                     repeat(4, titledAbove(60, 20, 30, 10)),
                     {at(150, 440, 120, {120, 570}), at(450, 440, 120, {420, 570}),
                      at(150, 140, 120, {120, 270}), at(450, 140, 120, {420, 270})}});
    // Each cell of 300 less labels of 30 on both sides leaves 240, a radius of 120. A full row's
    // title lies under the labels, at 460 - 120 - 10 - 20 = 310; the partial row's lies right
    // under the pie, at 160 - 120 - 20 = 20.
    table.push_back({"titles below, partial row titled under its band", rectOf(0, 0, 600, 600),
                     repeat(3, titledBelow(60, 20, 30, 10)),
                     {at(150, 460, 120, {120, 310}), at(450, 460, 120, {420, 310}),
                      at(300, 160, 120, {270, 20})}});
    // With both heights 0 the title goes under the pie and its label room, at 150 - 140 - 10 = 0.
    table.push_back({"zero-height title above counts as below", rectOf(0, 0, 400, 300),
                     {titledAbove(41, 0, 10, 10)}, {at(200, 150, 140, {180, 0})}});
    // In the partial row the title hangs from the pie band, not the labels.
    table.push_back({"zero-width title in the partial row is placed", rectOf(0, 0, 400, 400),
                     {titledAbove(60, 20, 20, 10), titledAbove(60, 20, 20, 10),
                      titledAbove(0, 20, 20, 10)},
                     {at(100, 290, 80, {70, 380}), at(300, 290, 80, {270, 380}),
                      at(200, 90, 80, {200, 170})}});
    // Cap 1200 / 9 = 133: pie 0 reserves 133 in its column, pie 3 all of 150.
    table.push_back({"label cap in full rows, none in the partial row", rectOf(0, 0, 1200, 600),
                     {labelled(150, 10), labelled(30, 10), labelled(30, 10), labelled(150, 10),
                      labelled(30, 10)},
                     {at(268, 450, 136), at(702, 450, 136), at(1033, 450, 136),
                      at(435, 151, 136), at(887, 151, 136)}});

    // Solid pies stand on the bottom of their band.
    table.push_back({"3D pie in 400 x 300", rectOf(0, 0, 400, 300), {solid(0.5, 0.1)},
                     {solidAt(200, 170, 200, 100, 40)}});
    // Depth 40.5 rounds half up to 41.
    PieSpec explodedSolid = solid(0.5, 0.10125);
    explodedSolid.explosion = 25;
    table.push_back({"3D pie exploded: radii shrink, depth does not", rectOf(0, 0, 400, 300),
                     {explodedSolid}, {solidAt(200, 171, 160, 80, 41)}});
    // The band is 200 + 40 = 240 high and starts at (300 - 240) / 2 = 30, so the flat pie standing
    // on it has its centre at 30 + 100 = 130.
    table.push_back({"depth by value: a pie of depth 0 stands on the band", rectOf(0, 0, 800, 300),
                     {solid(0.5, 0.1), solid(0.5, 0.0)},
                     {solidAt(200, 170, 200, 100, 40), solidAt(600, 130, 200, 100, 0)},
                     SIZE_MODE_DEPTH});
    // The flat pie has 40 of the band to spare and is lifted by half of that, from 130 to 150.
    table.push_back({"otherwise a pie of depth 0 is centred in the band", rectOf(0, 0, 800, 300),
                     {solid(0.5, 0.1), solid(0.5, 0.0)},
                     {solidAt(200, 170, 200, 100, 40), solidAt(600, 150, 200, 100, 0)}});

    // No room: a scale of 0 or below gives no radius and no depth, while the
    // gaps, centres and titles follow from it as written.
    table.push_back({"titles taller than the rectangle", rectOf(0, 0, 400, 300),
                     repeat(2, titledAbove(60, 400)),
                     {at(101, -49, 0, {71, -100}), at(302, -49, 0, {272, -100})}});
    // 300 less the title of 200 and two label heights of 60 is -20, so the scale is negative and
    // the radius 0.
    table.push_back({"title below taller than the room left", rectOf(0, 0, 400, 300),
                     {titledBelow(80, 200, 20, 60)}, {at(201, 251, 0, {161, 0})}});
    // Both centres lie on the left edge, halfway up rows of 150: 20 + 225 and 20 + 75.
    table.push_back({"sizes without a value", rectOf(10, 20, 400, 300), repeat(2, unsized()),
                     {at(10, 245, 0), at(10, 95, 0)}});
    table.push_back({"empty rectangle", rectOf(0, 0, 0, 0), {labelled(30, 10)}, {at(1, 0, 0)}});
    // A negative height turns the rows over, with the first pie at -225 below the second at -76.
    table.push_back({"negative width and height", rectOf(5, 5, -400, -300),
                     {labelled(30, 10), flat()}, {at(-194, -225, 0), at(-194, -76, 0)}});

    // Bounds at the int32 limits saturate instead of overflowing.
    table.push_back({"largest bounds", rectOf(kMax, kMax, kMax, kMax), {flat()},
                     {at(kMax, 1073741823, 1073741824)}});
    // The width less two labels of 30 is 2147483587, and half of that rounds up to the radius
    // 1073741794. The rectangle's top is kMin + kMax = -1; a gap of 10 and the title's height of
    // 20 put the title at -31.
    table.push_back({"lowest corner, largest size", rectOf(kMin, kMin, kMax, kMax),
                     {titledAbove(60, 20, 30, 10)},
                     {at(-1073741825, -1073741835, 1073741794, {-1073741855, -31})}});
    // kMin has no positive counterpart in int32, so its sign cannot be flipped in that type. The
    // centre's x is one above 5 - 1073741824, just as -194 is one above 5 - 200 in the case
    // before.
    table.push_back({"most negative size", rectOf(5, 5, kMin, kMin), {labelled(30, 10), flat()},
                     {at(-1073741818, -1610612736, 0), at(-1073741818, -536870913, 0)}});
    return table;
}

// A new fixture for each case keeps one layout from showing in the next, and EXPECT instead of
// ASSERT lets the rest of the table run after a failure.
TEST(LayoutCases, EveryPieOfEveryChartIsPlacedToTheUnit) {
    for (const LayoutCase& c : cases()) {
        FixturePlot fixture(c.pies, c.sizeMode);
        fixture.setBounds(c.rect);
        const std::vector<PieGeometry> got = fixture.geometry();
        EXPECT_TRUE(got == c.expected) << c.name << " (" << c.rect.width << " x " << c.rect.height
                                       << " at " << c.rect.left << ", " << c.rect.bottom
                                       << ")\nexpected:\n" << describe(c.expected)
                                       << "got:\n" << describe(got);
        EXPECT_TRUE(fixture.host.clean()) << c.name;
    }
}

}  // namespace
}  // namespace layouttest
