/*
 * Takes one chart through its life on either host: create the plot, set the bounds, pull and
 * release its records, dispose of it. Both overloads share one pull loop, which needs only a
 * method table and a way to release a record. A failed create gives default figures, with ok false
 * and no records. After a failed pull the plot is still disposed of, and the count so far is
 * returned.
 */
#include "bench/chart_runs.h"

namespace bench {

namespace {

// Pulls to REC_END; a null record is a failure, not retried.
template <typename Release>
RunFigures drain(PiePlot* plot, const PlotMethods* methods, const PlotRect& bounds,
                 const RecordSink& see, Release release) {
    RunFigures figures;
    methods->setPlotBounds(plot, &bounds);
    for (;;) {
        DisplayRecord* record = methods->nextPlotRecord(plot);
        if (record == nullptr) return figures;
        // Read before the release, after which the record may no longer be touched.
        const bool end = record->kind == REC_END;
        if (!end) {
            ++figures.records;
            if (see) see(record);
        }
        release(record);
        if (end) break;
    }
    figures.ok = true;
    return figures;
}

}  // namespace

RunFigures drawChart(MinimalHost& host, CreatePiePlotFn create, const PlotRect& bounds,
                     const RecordSink& see) {
    int32_t status = 0;
    PiePlot* plot = create(host.chartHost(), host.chart(), &status);
    if (plot == nullptr) return {};
    const RunFigures figures = drain(plot, host.methods(), bounds, see,
                                     [&](DisplayRecord* r) { host.releaseRecord(r); });
    host.disposePlot(plot);
    return figures;
}

RunFigures drawChart(refhost::Host& host, CreatePiePlotFn create, const PlotRect& bounds,
                     const RecordSink& see) {
    int32_t status = 0;
    PiePlot* plot = create(host.chartHost(), host.chart(), &status);
    if (plot == nullptr) {
        // A create can fail with the plot object already made, which would otherwise stay on the
        // host.
        if (PiePlot* object = host.lastCreatedObject()) host.disposePlot(object);
        return {};
    }
    const RunFigures figures = drain(plot, host.methodsOf(plot), bounds, see,
                                     [&](DisplayRecord* r) { host.releaseRecord(r); });
    host.disposePlot(plot);
    return figures;
}

}  // namespace bench
