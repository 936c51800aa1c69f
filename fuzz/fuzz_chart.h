// A chart decoded from arbitrary bytes, and one run of it through the
// reference host: creation, a few layouts with pulls between them, the pull
// to the end record, destruction and disposal, with the host's accounting.
// Shared by the libFuzzer target and by the test that replays the corpus.
#ifndef DORNA_FUZZ_FUZZ_CHART_H
#define DORNA_FUZZ_FUZZ_CHART_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace dornafuzz {

// Raw changes to the description the host built, the way a host could get
// them wrong. The decoder keeps only those that leave every array the
// plug-in may read inside the host's storage: a count above what the arrays
// hold is kept only where its byte size cannot be requested at all.
struct Poke {
    enum class Field { seriesCount, categoryCount, seriesArray, values, order };
    Field field;
    int32_t value;  // the count, or the series whose array becomes null
};

// Bounds to set, then how many records to pull before what comes next.
struct LayoutStep {
    PlotRect bounds;
    int32_t pullsAfter;
};

struct FuzzChart {
    refhost::ChartModel model;
    std::vector<Poke> pokes;
    std::vector<LayoutStep> layouts;  // at least one
    refhost::FaultPlan plan;
    double arcStepDegrees = 0.0;
};

// Every byte string decodes to a chart; missing bytes read as zeros. The
// sizes are bounded so that a run takes milliseconds.
FuzzChart decodeChart(const uint8_t* data, size_t size);

// Runs the chart through the plug-in; what went wrong, one line a problem.
std::vector<std::string> runChart(const FuzzChart& chart, CreatePiePlotFn create);

}  // namespace dornafuzz

#endif
