// The cheapest host that still keeps the plug-in's contract, so that a
// benchmark measures the plug-in rather than the host: memory is bumped out
// of large chunks and recycled by size class, every record carries its own
// list node, arcs are sampled every 10 degrees, a frame is measured in one
// walk, and the callbacks copy answers prepared when the host is made. It
// answers one chart (bench/chart_spec.h) and holds one plot at a time.
//
// With the reference host's arc step set to the same 10 degrees, both hosts
// draw the same stream, record for record (equal sort keys keep their order
// on both).
#ifndef DORNA_BENCH_MINIMAL_HOST_H
#define DORNA_BENCH_MINIMAL_HOST_H

#include <cstdint>
#include <memory>

#include "bench/chart_spec.h"
#include "host/chart_host.h"

namespace bench {

class MinimalHost {
public:
    explicit MinimalHost(const ChartSpec& spec);
    ~MinimalHost();
    MinimalHost(const MinimalHost&) = delete;
    MinimalHost& operator=(const MinimalHost&) = delete;

    ChartHost* chartHost();
    ChartDesc* chart();
    // The table the plug-in gave for the live plot, or null.
    const PlotMethods* methods() const;
    // A pulled record is the host's: it goes back to the host's memory.
    void releaseRecord(DisplayRecord* record);
    // destroyPlot through the copied table, then the object is freed.
    void disposePlot(PiePlot* plot);

    // Objects made through the services and not yet released, the host's
    // own rich text not counted.
    int64_t liveObjects() const;
    bool clean() const;
    // Largest number of records the pending queue has held.
    int64_t peakQueueLength() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace bench

#endif
