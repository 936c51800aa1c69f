// The benchmarks' minimal host keeps the plug-in's contract: the same charts
// drawn on it and on the reference host (with the same arc step) give the
// same record stream, nothing is left behind, and the pending queue holds
// one pie at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/chart_runs.h"
#include "bench/chart_spec.h"
#include "bench/minimal_host.h"
#include "refhost/ref_host.h"

namespace {

using bench::ChartSpec;
using bench::Shape;

struct Drawn {
    bench::RunFigures figures;
    std::vector<std::string> lines;
    int64_t peak = 0;
    bool clean = false;
};

template <typename Host>
Drawn drawOn(Host& host, CreatePiePlotFn create) {
    Drawn drawn;
    drawn.figures = bench::drawChart(host, create, bench::chartBounds(), [&](const DisplayRecord* r) {
        drawn.lines.push_back(refhost::printRecord(r));
    });
    drawn.peak = host.peakQueueLength();
    drawn.clean = host.clean();
    return drawn;
}

std::string nameOf(const ChartSpec& spec) {
    return std::string(bench::shapeName(spec.shape)) + (spec.labels ? " labels " : " plain ") +
           std::to_string(spec.pies) + "x" + std::to_string(spec.slices);
}

TEST(MinimalHost, DrawsWhatTheReferenceHostDraws) {
    const refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    std::vector<ChartSpec> specs;
    for (const Shape shape : {Shape::flat, Shape::solid, Shape::ring, Shape::solidRing}) {
        for (const bool labels : {false, true}) {
            // 37 slices of cycling values put several slices on equal sort keys.
            for (const auto& size : {std::pair<int32_t, int32_t>{1, 1}, {1, 37}, {3, 20}}) {
                specs.push_back(ChartSpec{shape, labels, size.first, size.second});
            }
        }
    }
    for (const ChartSpec& spec : specs) {
        SCOPED_TRACE(nameOf(spec));
        refhost::Host reference(bench::referenceModel(spec));
        reference.setArcStepDegrees(bench::kArcStepDegrees);
        const Drawn expected = drawOn(reference, plugin.createPiePlot());
        bench::MinimalHost minimal(spec);
        const Drawn actual = drawOn(minimal, plugin.createPiePlot());

        ASSERT_TRUE(expected.figures.ok);
        ASSERT_TRUE(actual.figures.ok);
        EXPECT_TRUE(expected.clean) << (reference.violations().empty() ? "" : reference.violations()[0]);
        EXPECT_TRUE(actual.clean) << minimal.liveObjects() << " objects left";
        EXPECT_EQ(actual.lines, expected.lines);
        EXPECT_EQ(actual.peak, expected.peak);
        EXPECT_EQ(actual.peak * spec.pies, actual.figures.records);
    }
}

TEST(MinimalHost, DrawsTheSameChartAgainFromRecycledMemory) {
    const refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    const ChartSpec spec{Shape::solidRing, true, 2, 50};
    bench::MinimalHost host(spec);
    const Drawn first = drawOn(host, plugin.createPiePlot());
    const Drawn second = drawOn(host, plugin.createPiePlot());
    ASSERT_TRUE(first.figures.ok);
    EXPECT_TRUE(second.clean);
    EXPECT_EQ(second.lines, first.lines);
}

}  // namespace
