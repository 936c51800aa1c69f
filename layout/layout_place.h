// Turning the chosen grid into each pie's centre, radii, depth and title
// position.
#ifndef DORNA_LAYOUT_LAYOUT_PLACE_H
#define DORNA_LAYOUT_LAYOUT_PLACE_H

#include "layout/layout_grid.h"

namespace dorna {

struct LayoutScale {
    // Logical units per scale unit. One that comes out 0 or negative (titles
    // and label bands taller than the rectangle) stays as it is, and its pies
    // get radius and depth 0; one that is not finite (sizes without a value)
    // is 0.
    double scale;
    int32_t horizontalGap;
    int32_t verticalGap;
};

// The room left for the most exploded slice of the chart.
struct ExplosionShrink {
    bool active;    // the largest explosion is above 0
    double factor;  // 100 / (largest + 100)
};

struct Placement {
    PieInfo* pies;
    int32_t count;
    PlotRect rect;
    LayoutCandidate grid;
    const LayoutColumn* columns;  // scaled
    const LayoutRow* rows;        // scaled
    LayoutScale scale;
    ExplosionShrink shrink;
    bool standsOnBand;  // depth sized by value: every pie stands on its band
};

// The scale from the binding dimension and the gaps of the other one.
LayoutScale scaleAndGaps(const LayoutCandidate& grid, const PlotRect& rect);

// Turns the best grid's column widths and row bands into logical units (plus
// a half, for rounding).
void scaleGrid(double scale, const LayoutCandidate& grid, const LayoutArrays& arrays);

// Asks the host, pie by pie, for the explosion each pie must leave room for.
ExplosionShrink explosionShrink(PiePlot* plot, int32_t count);

// Writes every pie's geometry: the full rows from the top, then the partial
// row.
void placePies(const Placement& placement);

}  // namespace dorna

#endif
