// libFuzzer entry: each input is a chart, its label answers, explosions,
// bounds and a fault plan; any problem the run reports, and any sanitizer
// report, is a finding.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_chart.h"
#include "plugin/dorna.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const dornafuzz::FuzzChart chart = dornafuzz::decodeChart(data, size);
    const std::vector<std::string> problems = dornafuzz::runChart(chart, createPiePlot);
    if (problems.empty()) return 0;
    for (const std::string& problem : problems) std::fprintf(stderr, "finding: %s\n", problem.c_str());
    std::abort();
}
