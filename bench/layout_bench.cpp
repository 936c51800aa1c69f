// Layout runs over charts of many flat pies, each with a title above and
// outside labels: every column count is evaluated, so the cost grows with the
// square of the pie count.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/pie_info.h"
#include "plugin/plot_methods.h"
#include "refhost/ref_host.h"

namespace {

refhost::ChartModel chartOf(int32_t pies) {
    refhost::ChartModel model;
    model.categories = {"a"};
    for (int32_t i = 0; i < pies; ++i) {
        refhost::Series series;
        series.name = "s" + std::to_string(i);
        series.values = {1.0};
        series.explosionAllowance = i % 7;
        model.series.push_back(series);
    }
    return model;
}

// What the pie model leaves for a titled, labelled flat pie; the title list is
// only tested for presence.
PieInfo titledPie(int32_t i) {
    static char title;
    PieInfo pie{};
    pie.radiusScale = 1.0;
    pie.yScale = 1.0;
    pie.titleList = reinterpret_cast<RecordList>(&title);
    pie.titleWidth = 40 + i % 30;
    pie.titleHeightAbove = 12;
    pie.maxOutsideW = 20 + i % 17;
    pie.maxOutsideH = 10;
    return pie;
}

void layoutOfFlatPies(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    refhost::Host host(chartOf(count));
    std::vector<PieInfo> pies;
    for (int32_t i = 0; i < count; ++i) pies.push_back(titledPie(i));
    PiePlot plot{};
    plot.services = host.services();
    plot.host = host.chartHost();
    plot.chart = host.chart();
    plot.pies = pies.data();
    const PlotRect rect{0, 0, 0, 0, 4000, 3000};
    for (auto _ : state) {
        dorna::setPlotBounds(&plot, &rect);
        benchmark::DoNotOptimize(pies.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(count);
    using benchmark::Counter;
    state.counters["pies"] = Counter(count, Counter::kIsIterationInvariantRate);
    state.counters["t/pie"] = Counter(count, Counter::kIsIterationInvariantRate | Counter::kInvert);
    if (!host.clean()) state.SkipWithError("the layout leaked or misused the host");
}

BENCHMARK(layoutOfFlatPies)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
