/*
 * Checks that the renderer follows from two separate choices: chart kind 5 takes the solid pair
 * and the other kinds tried take the flat pair, while a hole above 0 picks the ring form.
 */
#include <gtest/gtest.h>

#include "draw/flat_renderers.h"
#include "draw/solid_renderers.h"
#include "plugin/plot_methods.h"

namespace {

struct Choice {
    int32_t chartKind;
    int32_t holePercent;
    SliceRenderer expected;
    const char* name;
};

TEST(RendererChoice, KindAndHoleSelectTheRenderer) {
    // Holes of 1 and 0 sit on either side of the limit; a negative hole counts as none.
    const Choice cases[] = {
        {5, 50, dorna::drawSolidRingSlice, "3D doughnut"},
        {5, 1, dorna::drawSolidRingSlice, "3D, smallest hole"},
        {5, 0, dorna::drawSolidSlice, "3D, no hole"},
        {5, -10, dorna::drawSolidSlice, "3D, negative hole"},
        {0, 50, dorna::drawFlatRingSlice, "flat doughnut"},
        {4, 0, dorna::drawFlatSlice, "kind 4, no hole"},
        {6, -10, dorna::drawFlatSlice, "kind 6, negative hole"},
        {-5, 100, dorna::drawFlatRingSlice, "kind -5, hole"},
    };
    for (const Choice& c : cases) {
        EXPECT_EQ(dorna::chooseSliceRenderer(c.chartKind, c.holePercent), c.expected) << c.name;
    }
}

}  // namespace
