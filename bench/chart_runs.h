// One chart the way a host draws it: create the plot, set the bounds, pull
// every record to REC_END (each released as it arrives), destroy and
// dispose. The same steps for the minimal and the reference host.
#ifndef DORNA_BENCH_CHART_RUNS_H
#define DORNA_BENCH_CHART_RUNS_H

#include <cstdint>
#include <functional>

#include "bench/minimal_host.h"
#include "refhost/ref_host.h"

namespace bench {

struct RunFigures {
    bool ok = false;       // created, and every pull up to REC_END succeeded
    int64_t records = 0;   // REC_END excluded
};

// Each pulled record is shown to `see` (when given) before it is released.
using RecordSink = std::function<void(const DisplayRecord*)>;

RunFigures drawChart(MinimalHost& host, CreatePiePlotFn create, const PlotRect& bounds,
                     const RecordSink& see = {});
RunFigures drawChart(refhost::Host& host, CreatePiePlotFn create, const PlotRect& bounds,
                     const RecordSink& see = {});

}  // namespace bench

#endif
