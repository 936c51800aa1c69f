/*
 * Turns a chart description into a plot object in one pass: the host allocates it, the host links
 * and chart pointer are set, the model is built from them, and the slice renderer is picked last.
 * Each failure on the way reports status 0 and returns null.
 */
#include "plugin/dorna.h"

#include "model/pie_model.h"
#include "plugin/plot_methods.h"

namespace {

void setStatus(int32_t* status, int32_t value) {
    if (status != nullptr) *status = value;
}

}  // namespace

extern "C" PiePlot* DORNA_CALL createPiePlot(ChartHost* host, ChartDesc* chart,
                                             int32_t* status) {
    if (host == nullptr || chart == nullptr) {
        setStatus(status, 0);
        return nullptr;
    }
    // The host copies the table during createPlotObject.
    const PlotMethods methods = {dorna::getPlotBounds, dorna::setPlotBounds,
                                 dorna::nextPlotRecord, dorna::destroyPlot};
    PiePlot* plot = host->createPlotObject(host, &methods, &chart->bounds,
                                           static_cast<int32_t>(sizeof(PiePlot)));
    if (plot == nullptr) {
        setStatus(status, 0);
        return nullptr;
    }
    // These links must precede the model build: buildSlices reads plot->chart and makes its
    // Services from the plot.
    plot->host = host;
    plot->services = host->services;
    plot->chart = chart;
    // The host's callbacks during the model build see 1.
    setStatus(status, 1);
    if (!dorna::buildPieModel(plot)) {
        setStatus(status, 0);
        return nullptr;
    }
    plot->sliceRenderer = dorna::chooseSliceRenderer(chart->chartKind, chart->holePercent);
    return plot;
}
