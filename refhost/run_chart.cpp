// What a host does with one chart, from creation to disposal.
#include "refhost/ref_host.h"

namespace refhost {

// Creates a plot, sets its bounds once, then pulls records one at a time and releases each before
// the next pull. An end record, the record limit or too many nulls in a row stops the loop. The
// end record itself is not counted or printed.
RunResult runChart(Host& host, CreatePiePlotFn create, const RunOptions& options) {
    RunResult result;
    if (create == nullptr) return result;
    int32_t status = -1;
    PiePlot* plot = create(host.chartHost(), host.chart(), &status);
    result.status = status;
    if (plot == nullptr) {
        // The object of a failed creation is the host's to dispose of.
        if (PiePlot* object = host.lastCreatedObject()) host.disposePlot(object);
        return result;
    }
    result.created = true;
    const PlotMethods* methods = host.methodsOf(plot);
    if (methods == nullptr) return result;
    methods->setPlotBounds(plot, &options.bounds);
    // Counts consecutive nulls only: with maxNullPulls at 3, two nulls, a record and two more
    // nulls carry on, though failedPulls is then 4.
    int32_t nullsInARow = 0;
    while (result.records < options.maxRecords) {
        DisplayRecord* record = methods->nextPlotRecord(plot);
        if (record == nullptr) {
            ++result.failedPulls;
            if (++nullsInARow >= options.maxNullPulls) break;
            continue;
        }
        nullsInARow = 0;
        // Read now, because the record is released before the loop decides whether to stop.
        const bool end = record->kind == REC_END;
        if (!end) {
            ++result.records;
            if (options.print) result.lines.push_back(printRecord(record));
        }
        host.releaseRecord(record);
        if (end) {
            result.reachedEnd = true;
            break;
        }
    }
    host.disposePlot(plot);
    return result;
}

}  // namespace refhost
