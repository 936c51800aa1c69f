// One chart on the minimal host, for counting instructions under callgrind
// (scripts/plugin-share): a first run warms the host's memory up, then
// measuredChart draws the chart again and is the only function collected.
//
//   share_run <flat|3d|doughnut|3d-doughnut> <pies> <slices> <labels|plain|overrun> [refhost]
//
// With "refhost" the chart is drawn on the reference host instead (same arc
// step), for profiling that host. Prints the records of the measured run.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/chart_runs.h"
#include "bench/chart_spec.h"
#include "bench/minimal_host.h"

namespace {

bool parseShape(const char* text, bench::Shape* shape) {
    for (const bench::Shape s : {bench::Shape::flat, bench::Shape::solid, bench::Shape::ring,
                                 bench::Shape::solidRing}) {
        if (std::strcmp(text, bench::shapeName(s)) == 0) {
            *shape = s;
            return true;
        }
    }
    return false;
}

}  // namespace

// Kept out of line and unmangled, so callgrind's --toggle-collect can name it.
extern "C" __attribute__((noinline)) int64_t measuredChart(bench::MinimalHost* host,
                                                          CreatePiePlotFn create) {
    const bench::RunFigures run = bench::drawChart(*host, create, bench::chartBounds());
    return run.ok ? run.records : -1;
}

extern "C" __attribute__((noinline)) int64_t measuredReferenceChart(refhost::Host* host,
                                                                   CreatePiePlotFn create) {
    const bench::RunFigures run = bench::drawChart(*host, create, bench::chartBounds());
    return run.ok ? run.records : -1;
}

namespace {

template <typename Host, typename Measured>
int drawTwice(Host& host, CreatePiePlotFn create, Measured measured) {
    const bench::RunFigures warmUp = bench::drawChart(host, create, bench::chartBounds());
    const int64_t records = measured(&host, create);
    if (!warmUp.ok || records != warmUp.records || !host.clean()) {
        std::fprintf(stderr, "the chart did not draw cleanly\n");
        return 1;
    }
    std::printf("records %lld\n", static_cast<long long>(records));
    std::printf("peak %lld\n", static_cast<long long>(host.peakQueueLength()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::ChartSpec spec;
    const bool reference = argc == 6 && std::strcmp(argv[5], "refhost") == 0;
    const char* variants[] = {"plain", "labels", "overrun"};
    const auto variant = std::find_if(std::begin(variants), std::end(variants), [&](const char* v) {
        return argc > 4 && std::strcmp(argv[4], v) == 0;
    });
    if ((argc != 5 && !reference) || !parseShape(argv[1], &spec.shape) ||
        variant == std::end(variants)) {
        std::fprintf(stderr,
                     "usage: %s <flat|3d|doughnut|3d-doughnut> <pies> <slices> "
                     "<labels|plain|overrun> [refhost]\n",
                     argv[0]);
        return 2;
    }
    spec.pies = std::atoi(argv[2]);
    spec.slices = std::atoi(argv[3]);
    spec.labels = std::strcmp(*variant, "labels") == 0;
    spec.overrun = std::strcmp(*variant, "overrun") == 0;
    const refhost::PluginLibrary plugin;
    if (!plugin.loaded()) {
        std::fprintf(stderr, "%s\n", plugin.error().c_str());
        return 1;
    }
    if (reference) {
        refhost::Host host(bench::referenceModel(spec));
        host.setArcStepDegrees(bench::kArcStepDegrees);
        return drawTwice(host, plugin.createPiePlot(), measuredReferenceChart);
    }
    bench::MinimalHost host(spec);
    return drawTwice(host, plugin.createPiePlot(), measuredChart);
}
