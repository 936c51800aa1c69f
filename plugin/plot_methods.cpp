/*
 * Serves a built plot to the host: new bounds are stored and laid out, display records are handed
 * out one per call, and destruction gives the memory back. Drawing works as a queue: drawPie fills
 * plot->pending for the pie at plot->nextPie, and nextPlotRecord pops from it until queue and
 * series are both used up. Those two fields carry the drawing position from one call to the next.
 */
#include "plugin/plot_methods.h"

#include <cstring>

#include "draw/draw_pie.h"
#include "draw/flat_renderers.h"
#include "draw/solid_renderers.h"
#include "layout/layout_pies.h"
#include "model/pie_info.h"
#include "core/services.h"

namespace dorna {

int32_t DORNA_CALL getPlotBounds(PiePlot* plot, uint32_t, PlotRect* out) {
    std::memcpy(out, &plot->chart->bounds, sizeof(PlotRect));
    return 1;
}

int32_t DORNA_CALL setPlotBounds(PiePlot* plot, const PlotRect* rect) {
    std::memcpy(&plot->chart->bounds, rect, sizeof(PlotRect));
    layoutPies(plot, rect);
    return 1;
}

DisplayRecord* DORNA_CALL nextPlotRecord(PiePlot* plot) {
    const Services services(plot);
    // A pie that queues nothing is skipped within the same call.
    while (plot->pending == nullptr && plot->nextPie < plot->chart->seriesCount) {
        // On failure nextPie stays where it is. Null therefore means an error, while the end of
        // the plot is a REC_END record.
        if (!drawPie(plot, plot->chart, plot->nextPie)) return nullptr;
        ++plot->nextPie;
    }
    if (plot->pending == nullptr) return services.newRecord(REC_END);
    return services.popRecord(&plot->pending);
}

// Copes with a pie whose build stopped early, since each list and the slice array may still be
// null. The label lists hang off the slices, so they go before the array.
static void releasePie(const Services& services, PieInfo* pie) {
    if (pie->titleList != nullptr) services.freeRecordList(&pie->titleList);
    if (pie->slices == nullptr) return;
    for (int32_t i = 0; i < pie->sliceCount; ++i) {
        SliceInfo* slice = &pie->slices[i];
        if (slice->insideList != nullptr) services.freeRecordList(&slice->insideList);
        if (slice->outsideList != nullptr) services.freeRecordList(&slice->outsideList);
    }
    services.freeMemory(pie->slices);
    pie->slices = nullptr;
}

void DORNA_CALL destroyPlot(PiePlot* plot) {
    const Services services(plot);
    if (plot->pies != nullptr) {
        for (int32_t i = 0; i < plot->chart->seriesCount; ++i) {
            releasePie(services, &plot->pies[i]);
        }
        services.freeMemory(plot->pies);
        plot->pies = nullptr;
    }
    if (plot->pending != nullptr) {
        services.freeRecordList(&plot->pending);
        plot->pending = nullptr;
    }
}

SliceRenderer chooseSliceRenderer(int32_t chartKind, int32_t holePercent) {
    // A percent of 0 or below means full slices; a 3D chart with 40 gets drawSolidRingSlice.
    const bool hole = holePercent > 0;
    if (chartKind == CHART_KIND_3D) return hole ? drawSolidRingSlice : drawSolidSlice;
    return hole ? drawFlatRingSlice : drawFlatSlice;
}

}  // namespace dorna
