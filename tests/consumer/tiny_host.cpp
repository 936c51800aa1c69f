// Draws a two-pie chart through the installed plug-in and prints how many
// records it received.
#include <cstdio>

#include "dorna.h"
#include "refhost/ref_host.h"

// Loads the plug-in from the first argument or the built-in path, and exits with 0 only if the
// chart was created, reached its end, left the host clean and gave at least one record.
int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : DORNA_PLUGIN;
    refhost::PluginLibrary plugin(path);
    if (!plugin.loaded()) {
        std::fprintf(stderr, "cannot load %s: %s\n", path, plugin.error().c_str());
        return 1;
    }
    refhost::ChartModel model;
    model.categories = {"north", "south", "east", "west"};
    model.series = {{"2025", {4, 3, 2, 1}}, {"2026", {1, 2, 3, 4}}};
    model.titleMode = 1;
    model.labels.percent.shown = true;
    model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
    refhost::Host host(model);
    refhost::RunOptions options;
    options.print = false;
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot(), options);
    // A run stopped by the record limit or by repeated nulls also fails here, as reachedEnd stays
    // false.
    if (!run.created || !run.reachedEnd || !host.clean()) {
        std::fprintf(stderr, "the chart did not draw cleanly\n");
        return 1;
    }
    std::printf("records: %lld\n", static_cast<long long>(run.records));
    // The end record is not in the count, so an empty drawing gives 0.
    return run.records > 0 ? 0 : 1;
}
