#include "layout/layout_place.h"

#include <cmath>

#include "core/numeric.h"

namespace dorna {

namespace {

// Every sum of coordinates is taken in 64 bits and saturated, so hostile
// bounds cannot overflow.
int32_t offsetBy(int32_t base, int64_t delta) {
    return clampToInt32(static_cast<int64_t>(base) + delta);
}

// A double truncated toward zero and saturated to the int32 range, widened
// for such sums.
int64_t truncatedInt32(double v) { return toInt32(v); }

// A radius in units: a scale of 0 or below gives none, never a negative one.
int32_t unitsAtLeastZero(double v) { return v > 0.0 ? roundHalfUp(v) : 0; }

// The depth in units. Only a scale of 0 or below gives none: at a positive
// scale a negative depth percent keeps its sign, as written.
int32_t depthUnits(double scale, double depthScale) {
    return scale > 0.0 ? roundHalfUp(scale * depthScale) : 0;
}

// The unshrunk half-axes, kept for the shrink after the pie is placed.
struct PieSize {
    double rxd;
    double ryd;
};

PieSize sizePie(PieInfo* pie, double scale) {
    const PieSize size{scale * pie->radiusScale * 0.5, scale * pie->yScale * 0.5};
    pie->rx = unitsAtLeastZero(size.rxd);
    pie->ry = unitsAtLeastZero(size.ryd);
    pie->depth = depthUnits(scale, pie->depthScale);
    return size;
}

void shrinkForExplosion(PieInfo* pie, const PieSize& size, const ExplosionShrink& shrink) {
    if (!shrink.active) return;
    pie->rx = unitsAtLeastZero(size.rxd * shrink.factor);
    pie->ry = unitsAtLeastZero(size.ryd * shrink.factor);
}

// bandBottom is the bottom edge of the row's pie band. A solid pie stands on
// it; a flat one is centred in the band.
int32_t centreY(const PieInfo& pie, int32_t bandBottom, double band, bool standsOnBand) {
    if (standsOnBand || pie.depth > 0) {
        return offsetBy(bandBottom, static_cast<int64_t>(pie.depth) + pie.ry);
    }
    return offsetBy(bandBottom, truncatedInt32(0.5 * band));
}

int32_t titleLeft(const PieInfo& pie) { return offsetBy(pie.cx, -(pie.titleWidth / 2)); }

// A title above hangs from the row's top edge; one below hangs under the
// row's band of lower labels.
void placeFullRowTitle(PieInfo* pie, const LayoutRow& row, int32_t bandBottom) {
    pie->titlePos.x = titleLeft(*pie);
    if (pie->titleHeightAbove != 0) {
        const int64_t rowTop = truncatedInt32(row.labelsAbove + row.titleAbove + row.band);
        pie->titlePos.y = offsetBy(bandBottom, rowTop - pie->titleHeightAbove);
    } else {
        pie->titlePos.y = offsetBy(bandBottom, -truncatedInt32(row.labelsBelow) - pie->titleHeightBelow);
    }
}

// In the partial row the title's box is measured from the pie band itself,
// without the label bands.
void placePartialRowTitle(PieInfo* pie, const LayoutRow& row, int32_t bandBottom) {
    pie->titlePos.x = titleLeft(*pie);
    if (pie->titleHeightAbove != 0) {
        const int64_t bandTop = truncatedInt32(row.band + row.titleAbove);
        pie->titlePos.y = offsetBy(bandBottom, bandTop - pie->titleHeightAbove);
    } else {
        pie->titlePos.y = offsetBy(bandBottom, -static_cast<int64_t>(pie->titleHeightBelow));
    }
}

int32_t rowBandBottom(int32_t rowTop, const LayoutRow& row) {
    return offsetBy(rowTop, -truncatedInt32(row.labelsAbove + row.titleAbove + row.band));
}

// Returns the top of whatever comes below the full rows.
int32_t placeFullRows(const Placement& p) {
    const int32_t c = p.grid.columns;
    const int32_t fullRows = p.grid.fullPies / c;
    const int32_t hgap = p.scale.horizontalGap;
    const int32_t vgap = p.scale.verticalGap;
    int32_t y = clampToInt32(static_cast<int64_t>(p.rect.bottom) + p.rect.height - vgap / 2);
    for (int32_t r = 0; r < fullRows; ++r) {
        const LayoutRow& row = p.rows[r];
        int32_t x = offsetBy(p.rect.left, hgap / 2);
        y = rowBandBottom(y, row);
        for (int32_t j = 0; j < c; ++j) {
            PieInfo* pie = &p.pies[r * c + j];
            const LayoutColumn& column = p.columns[j];
            const PieSize size = sizePie(pie, p.scale.scale);
            pie->cx = offsetBy(x, truncatedInt32(column.leftLabels) + truncatedInt32(0.5 * column.width));
            pie->cy = centreY(*pie, y, row.band, p.standsOnBand);
            if (pie->titleList != nullptr) placeFullRowTitle(pie, row, y);
            const double columnWidth = column.rightLabels + column.leftLabels + column.width;
            x = offsetBy(x, truncatedInt32(columnWidth) + hgap);
            shrinkForExplosion(pie, size, p.shrink);
        }
        y = offsetBy(y, -truncatedInt32(row.labelsBelow) - truncatedInt32(row.titleBelow) - vgap);
    }
    return y;
}

// The last row, each pie with its own uncapped labels and one gap, centred in
// the width.
void placePartialRow(const Placement& p, int32_t rowTop) {
    const int32_t k = p.count - p.grid.fullPies;
    const LayoutRow& row = p.rows[p.grid.rows - 1];
    const int32_t hgap = p.scale.horizontalGap;
    const double width = p.rect.width;
    const double spare = width - p.scale.scale * p.grid.partialScale - p.grid.partialLabels -
                         static_cast<double>(k) * hgap + 1.0;
    int32_t x = offsetBy(p.rect.left, truncatedInt32(0.5 * spare));
    const int32_t y = rowBandBottom(rowTop, row);
    for (int32_t i = p.grid.fullPies; i < p.count; ++i) {
        PieInfo* pie = &p.pies[i];
        const PieSize size = sizePie(pie, p.scale.scale);
        const int64_t halfExtent = static_cast<int64_t>(pie->maxOutsideW) + pie->rx;
        pie->cx = offsetBy(x, halfExtent);
        pie->cy = centreY(*pie, y, row.band, p.standsOnBand);
        // A title of width 0 is placed like any other, as in the full rows.
        if (pie->titleList != nullptr) placePartialRowTitle(pie, row, y);
        x = offsetBy(x, 2 * halfExtent + hgap);
        shrinkForExplosion(pie, size, p.shrink);
    }
}

}  // namespace

LayoutScale scaleAndGaps(const LayoutCandidate& grid, const PlotRect& rect) {
    const double width = rect.width;
    const double height = rect.height;
    LayoutScale result{0.0, 0, 0};
    const bool heightBound = grid.heightError > 0.0;
    double scale = heightBound ? (height - grid.rowFixed) / grid.rowScale
                               : (width - grid.columnFixed) / grid.columnScale;
    // A scale of 0 or below (titles and label bands taller than the
    // rectangle) is used as it is: the gaps, centres and titles follow from
    // it as written, and only radii and depth are kept from going negative.
    // One without a finite value (sizes without a value) is 0.
    if (!std::isfinite(scale)) scale = 0.0;
    result.scale = scale;
    if (heightBound) {
        result.horizontalGap =
            toInt32((width - scale * grid.columnScale - grid.columnFixed) / grid.columns);
    } else {
        result.verticalGap = toInt32((height - grid.rowFixed - scale * grid.rowScale) / grid.rows);
    }
    return result;
}

void scaleGrid(double scale, const LayoutCandidate& grid, const LayoutArrays& arrays) {
    for (int32_t r = 0; r < grid.rows; ++r) {
        arrays.bestRows[r].band = scale * arrays.bestRows[r].band + 0.5;
    }
    for (int32_t j = 0; j < grid.columns; ++j) {
        arrays.bestColumns[j].width = scale * arrays.bestColumns[j].width + 0.5;
    }
}

ExplosionShrink explosionShrink(PiePlot* plot, int32_t count) {
    int32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t explosion = plot->host->getExplosion(plot->host, plot->chart, i, kWholePie);
        if (explosion > largest) largest = explosion;
    }
    if (largest <= 0) return ExplosionShrink{false, 1.0};
    return ExplosionShrink{true, 100.0 / (static_cast<double>(largest) + 100.0)};
}

void placePies(const Placement& placement) {
    const int32_t below = placeFullRows(placement);
    if (placement.grid.fullPies < placement.count) placePartialRow(placement, below);
}

}  // namespace dorna
