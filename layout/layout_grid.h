// The candidate grids of the multi-pie layout and the choice among them.
#ifndef DORNA_LAYOUT_LAYOUT_GRID_H
#define DORNA_LAYOUT_LAYOUT_GRID_H

#include "model/pie_info.h"

namespace dorna {

// One column of a grid. Before the scale is known width is in scale units;
// afterwards it is logical units plus a half, for rounding.
struct LayoutColumn {
    double width;
    double leftLabels;
    double rightLabels;  // always equal to leftLabels
};

// One row of a grid; band is scaled like a column's width.
struct LayoutRow {
    double band;
    double titleAbove;
    double titleBelow;
    double labelsAbove;
    double labelsBelow;  // always equal to labelsAbove
};

static_assert(sizeof(LayoutColumn) == 24, "a column is three doubles");
static_assert(sizeof(LayoutRow) == 40, "a row is five doubles");

// Summary of one grid of `columns` columns.
struct LayoutCandidate {
    int32_t columns;
    int32_t rows;
    int32_t fullPies;  // pies in whole rows; the rest form the last row
    double partialScale;
    double partialLabels;
    double columnScale;
    double rowScale;
    double columnFixed;
    double rowFixed;
    double heightError;  // grid height at the width-filling scale minus H
};

// The four scratch arrays of one layout run, each with room for n entries.
struct LayoutArrays {
    LayoutColumn* columns;
    LayoutRow* rows;
    LayoutColumn* bestColumns;
    LayoutRow* bestRows;
};

// Fills `columns` and `rows` for the grid of c columns (1 <= c <= n) and
// returns its summary.
LayoutCandidate evaluateGrid(const PieInfo* pies, int32_t n, int32_t c, const PlotRect& rect,
                             LayoutColumn* columns, LayoutRow* rows);

// Tries every column count from 1 to n and leaves the grid whose height best
// fits the rectangle in the best arrays.
LayoutCandidate chooseGrid(const PieInfo* pies, int32_t n, const PlotRect& rect,
                           const LayoutArrays& arrays);

}  // namespace dorna

#endif
