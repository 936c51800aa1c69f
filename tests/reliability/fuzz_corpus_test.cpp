// The fuzzer's seed corpus through the plug-in as hosts load it, on every
// build: the same decoding and the same checks as the fuzzer's.
#include <gtest/gtest.h>

#include "chart_run.h"
#include "fuzz/fuzz_chart.h"
#include "fuzz_seeds.h"

namespace {

TEST(FuzzCorpus, EverySeedRunsWithoutAProblem) {
    ASSERT_TRUE(reltest::plugin().loaded()) << reltest::plugin().error();
    ASSERT_FALSE(reltest::fuzzSeeds().empty());
    for (const reltest::Seed& seed : reltest::fuzzSeeds()) {
        SCOPED_TRACE(seed.name);
        const dornafuzz::FuzzChart chart = dornafuzz::decodeChart(seed.bytes, seed.size);
        for (const std::string& problem :
             dornafuzz::runChart(chart, reltest::plugin().createPiePlot())) {
            ADD_FAILURE() << problem;
        }
    }
}

}  // namespace
