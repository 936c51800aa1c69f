#include "layout/layout_grid.h"

#include <cfloat>
#include <cmath>

namespace dorna {

namespace {

// A maximum keeps its old value unless the new one is strictly greater.
double raised(double current, double candidate) {
    return candidate > current ? candidate : current;
}

// A column's label room grows to a wider label, but never beyond the cap. The
// room on the right follows the same rule with the same label, so it always
// equals the room on the left.
void addToColumn(LayoutColumn* column, const PieInfo& pie, double labelCap) {
    column->width = raised(column->width, pie.radiusScale);
    const double labels = pie.maxOutsideW;
    if (labels > column->leftLabels) {
        column->leftLabels = labels < labelCap ? labels : labelCap;
        column->rightLabels = column->leftLabels;
    }
}

// Running maxima of one row. Title and label heights are whole numbers, so
// their maxima are kept as integers and stored as doubles once the row is done.
struct RowMaxima {
    double band = 0.0;
    int32_t titleAbove = 0;
    int32_t titleBelow = 0;
    int32_t labels = 0;

    void add(const PieInfo& pie) {
        band = raised(band, pie.yScale + pie.depthScale);
        if (pie.titleHeightAbove > titleAbove) titleAbove = pie.titleHeightAbove;
        if (pie.titleHeightBelow > titleBelow) titleBelow = pie.titleHeightBelow;
        if (pie.maxOutsideH > labels) labels = pie.maxOutsideH;
    }
    LayoutRow row() const {
        const double labelHeight = labels;
        return LayoutRow{band, static_cast<double>(titleAbove), static_cast<double>(titleBelow),
                         labelHeight, labelHeight};
    }
};

void sumColumns(const LayoutColumn* columns, LayoutCandidate* grid) {
    double widths = 0.0;
    for (int32_t j = 0; j < grid->columns; ++j) {
        widths += columns[j].width;
        grid->columnFixed += columns[j].rightLabels + columns[j].leftLabels;
    }
    grid->columnScale = grid->partialScale > widths ? grid->partialScale : widths;
}

void sumRows(const LayoutRow* rows, LayoutCandidate* grid) {
    for (int32_t r = 0; r < grid->rows; ++r) {
        const LayoutRow& row = rows[r];
        grid->rowScale += row.band;
        grid->rowFixed += row.labelsBelow + row.labelsAbove + row.titleBelow + row.titleAbove;
    }
}

void keepAsBest(const LayoutCandidate& grid, const LayoutArrays& arrays) {
    for (int32_t j = 0; j < grid.columns; ++j) arrays.bestColumns[j] = arrays.columns[j];
    for (int32_t r = 0; r < grid.rows; ++r) arrays.bestRows[r] = arrays.rows[r];
}

}  // namespace

LayoutCandidate evaluateGrid(const PieInfo* pies, int32_t n, int32_t c, const PlotRect& rect,
                             LayoutColumn* columns, LayoutRow* rows) {
    LayoutCandidate grid{};
    grid.columns = c;
    grid.fullPies = n - n % c;
    const int32_t fullRows = grid.fullPies / c;
    grid.rows = fullRows + (grid.fullPies < n ? 1 : 0);
    // In 64 bits: 3 * c does not fit 32 bits for the widest grids.
    const double labelCap = static_cast<double>(rect.width / (3 * static_cast<int64_t>(c)));

    for (int32_t j = 0; j < c; ++j) columns[j] = LayoutColumn{};

    int32_t i = 0;
    for (int32_t r = 0; r < fullRows; ++r) {
        RowMaxima row;
        for (int32_t j = 0; j < c; ++j, ++i) {
            addToColumn(&columns[j], pies[i], labelCap);
            row.add(pies[i]);
        }
        rows[r] = row.row();
    }
    // The partial row is centred on its own, so its pies are summed rather
    // than fitted into the columns.
    if (i < n) {
        RowMaxima row;
        for (; i < n; ++i) {
            grid.partialScale += pies[i].radiusScale;
            grid.partialLabels += 2.0 * pies[i].maxOutsideW;
            row.add(pies[i]);
        }
        rows[grid.rows - 1] = row.row();
    }

    sumColumns(columns, &grid);
    sumRows(rows, &grid);
    const double width = rect.width;
    const double height = rect.height;
    grid.heightError =
        ((width - grid.columnFixed) * grid.rowScale) / grid.columnScale + grid.rowFixed - height;
    return grid;
}

LayoutCandidate chooseGrid(const PieInfo* pies, int32_t n, const PlotRect& rect,
                           const LayoutArrays& arrays) {
    LayoutCandidate best{};
    double bestError = DBL_MAX;
    for (int32_t c = 1; c <= n; ++c) {
        const LayoutCandidate grid = evaluateGrid(pies, n, c, rect, arrays.columns, arrays.rows);
        const double error = std::fabs(grid.heightError);
        const bool better = error < bestError;
        // One column stands in when no error is below the largest double
        // (infinite or NaN), so the best arrays never stay unwritten.
        if (!better && c != 1) continue;
        if (better) bestError = error;
        best = grid;
        keepAsBest(grid, arrays);
    }
    return best;
}

}  // namespace dorna
