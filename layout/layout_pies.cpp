/*
 * Runs one layout pass on scratch arrays that live only for this call. Choosing the grid fills
 * them, scaling rewrites the best pair in place, and placement reads that pair to write the pies.
 */
#include "layout/layout_pies.h"

#include "layout/layout_grid.h"
#include "layout/layout_place.h"
#include "core/numeric.h"
#include "core/owned.h"

namespace dorna {

void layoutPies(PiePlot* plot, const PlotRect* rect) {
    const int32_t count = plot->chart->seriesCount;
    if (count <= 0 || plot->pies == nullptr) return;
    uint32_t columnBytes = 0;
    uint32_t rowBytes = 0;
    // The grid may be one column of count rows or one row of count columns, so each array needs
    // count entries: 7 pies take 168 and 280 bytes.
    if (!byteCount(count, sizeof(LayoutColumn), &columnBytes) ||
        !byteCount(count, sizeof(LayoutRow), &rowBytes)) {
        return;
    }

    // Obtained in the reverse of their order of release, so the guards give
    // the same order at the end of the run and on a failed allocation.
    const Services services(plot);
    OwnedBlock columns(plot->services, services.allocMemory(columnBytes));
    if (!columns) return;
    OwnedBlock bestColumns(plot->services, services.allocMemory(columnBytes));
    if (!bestColumns) return;
    OwnedBlock rows(plot->services, services.allocMemory(rowBytes));
    if (!rows) return;
    OwnedBlock bestRows(plot->services, services.allocMemory(rowBytes));
    if (!bestRows) return;
    const LayoutArrays arrays{static_cast<LayoutColumn*>(columns.get()),
                              static_cast<LayoutRow*>(rows.get()),
                              static_cast<LayoutColumn*>(bestColumns.get()),
                              static_cast<LayoutRow*>(bestRows.get())};

    const LayoutCandidate grid = chooseGrid(plot->pies, count, *rect, arrays);
    const ExplosionShrink shrink = explosionShrink(plot, count);
    const LayoutScale scale = scaleAndGaps(grid, *rect);
    // Must run once, before placement: at scale 120 a band of 1.0 becomes 120.5, and a second run
    // would scale it again.
    scaleGrid(scale.scale, grid, arrays);
    // In depth mode even a pie of depth 0 stands on its band instead of being centred.
    placePies(Placement{plot->pies, count, *rect, grid, arrays.bestColumns, arrays.bestRows, scale,
                        shrink, plot->chart->sizeMode == SIZE_MODE_DEPTH});
}

}  // namespace dorna
