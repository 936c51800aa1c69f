// Whole charts through the loaded plug-in: create, lay out, pull every
// record, destroy. Four chart shapes, with and without labels, one pie of
// 10 to 100,000 slices and 1 to 1,000 pies of 20 slices, each on the
// minimal host (what the plug-in costs) and on the reference host (what a
// host that checks everything adds).
//
// Counters: slices and records per second, the time per slice (flat from
// 10 to 100,000 slices when nothing is superlinear), records per slice and
// the pending queue's peak, which must be one pie's records. The run exits
// with 1 when any chart failed, leaked or held more than one pie, so a short
// run (--benchmark_filter='/1x10$' --benchmark_min_time=0.01) is a smoke test.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/chart_runs.h"
#include "bench/chart_spec.h"
#include "bench/minimal_host.h"
#include "refhost/ref_host.h"

namespace {

using bench::ChartSpec;
using bench::Shape;

// Set by any benchmark that stops with an error, so that a smoke run fails.
bool anyChartFailed = false;

void fail(benchmark::State& state, const std::string& why) {
    anyChartFailed = true;
    state.SkipWithError(why.c_str());
}

const refhost::PluginLibrary& plugin() {
    static const refhost::PluginLibrary library;
    return library;
}

std::unique_ptr<bench::MinimalHost> makeHost(const ChartSpec& spec, bench::MinimalHost*) {
    return std::make_unique<bench::MinimalHost>(spec);
}

std::unique_ptr<refhost::Host> makeHost(const ChartSpec& spec, refhost::Host*) {
    auto host = std::make_unique<refhost::Host>(bench::referenceModel(spec));
    host->setArcStepDegrees(bench::kArcStepDegrees);  // the same points as the minimal host
    return host;
}

bool isClean(const bench::MinimalHost& host) { return host.clean(); }
bool isClean(const refhost::Host& host) { return host.clean(); }

template <typename Host>
void drawCharts(benchmark::State& state, ChartSpec spec) {
    const CreatePiePlotFn create = plugin().createPiePlot();
    if (create == nullptr) {
        fail(state, "plug-in not loaded: " + plugin().error());
        return;
    }
    const std::unique_ptr<Host> host = makeHost(spec, static_cast<Host*>(nullptr));
    const PlotRect bounds = bench::chartBounds();
    int64_t records = 0;
    for (auto _ : state) {
        const bench::RunFigures run = bench::drawChart(*host, create, bounds);
        if (!run.ok) {
            fail(state, "a pull failed");
            return;
        }
        records = run.records;
    }
    const double slices = static_cast<double>(spec.pies) * spec.slices;
    using benchmark::Counter;
    state.counters["slices"] = Counter(slices, Counter::kIsIterationInvariantRate);
    state.counters["records"] =
        Counter(static_cast<double>(records), Counter::kIsIterationInvariantRate);
    state.counters["t/slice"] =
        Counter(slices, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["rec/slice"] = static_cast<double>(records) / slices;
    state.counters["peak"] = static_cast<double>(host->peakQueueLength());
    // Every pie is alike, so one pie's records are the total over the pies.
    if (host->peakQueueLength() * spec.pies != records) {
        fail(state, "the pending queue held more or less than one pie");
    }
    if (!isClean(*host)) fail(state, "the host is left with objects or misuse");
}

std::string variantName(const ChartSpec& spec) {
    if (spec.overrun) return "overrun";
    return spec.labels ? "labels" : "plain";
}

std::string nameOf(const char* hostName, const ChartSpec& spec) {
    return std::string(hostName) + "/" + bench::shapeName(spec.shape) + "/" + variantName(spec) +
           "/" + std::to_string(spec.pies) + "x" + std::to_string(spec.slices);
}

template <typename Host>
void registerCharts(const char* hostName) {
    const Shape shapes[] = {Shape::flat, Shape::solid, Shape::ring, Shape::solidRing};
    const int32_t onePie[] = {10, 100, 1000, 10000, 100000};
    const int32_t manyPies[] = {1, 10, 100, 1000};
    for (const Shape shape : shapes) {
        for (const bool labels : {false, true}) {
            auto add = [&](int32_t pies, int32_t slices) {
                const ChartSpec spec{shape, labels, pies, slices};
                benchmark::RegisterBenchmark(nameOf(hostName, spec).c_str(), drawCharts<Host>, spec)
                    ->Unit(benchmark::kMicrosecond);
            };
            for (const int32_t slices : onePie) add(1, slices);
            for (const int32_t pies : manyPies) add(pies, 20);
        }
    }
    // Angles of many turns: bringing them into one turn must not cost a
    // slice more the farther round it lies.
    for (const int32_t slices : onePie) {
        ChartSpec spec{Shape::solid, false, 1, slices};
        spec.overrun = true;
        benchmark::RegisterBenchmark(nameOf(hostName, spec).c_str(), drawCharts<Host>, spec)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerCharts<bench::MinimalHost>("minimal");
    registerCharts<refhost::Host>("refhost");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyChartFailed ? 1 : 0;
}
