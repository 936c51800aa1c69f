// A whole chart through the loaded plug-in, as a host runs it.
#include <gtest/gtest.h>

#include "refhost/ref_host.h"

namespace {

using refhost::FaultPlan;
using refhost::Host;
using refhost::Slot;

// Two series over the same three categories, with titles and outside percent labels, so that a run
// covers more than bare slices.
refhost::ChartModel twoPies() {
    refhost::ChartModel model;
    model.categories = {"a", "b", "c"};
    model.series = {{"one", {1, 2, 3}}, {"two", {3, 2, 1}}};
    model.titleMode = 1;
    model.labels.percent.shown = true;
    model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
    return model;
}

class RunChart : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which would otherwise call into a library that did
    // not load.
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.error(); }
    refhost::PluginLibrary plugin;
};

TEST_F(RunChart, PullsToTheEndAndLeavesNothingBehind) {
    Host host(twoPies());
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot());
    EXPECT_TRUE(run.created);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.reachedEnd);
    EXPECT_EQ(run.failedPulls, 0);
    // Each pulled record gives exactly one printed line.
    EXPECT_EQ(static_cast<int64_t>(run.lines.size()), run.records);
    EXPECT_GT(run.records, 0);
    EXPECT_GE(host.peakQueueLength(), 1);
    EXPECT_TRUE(host.clean()) << (host.violations().empty() ? "" : host.violations()[0]);
}

TEST_F(RunChart, AFailedCreationIsDisposedOf) {
    Host host(twoPies());
    // The first array allocation fails, so the plug-in returns no plot. The run must still dispose
    // of what creation left behind, which the clean check proves.
    host.setFaultPlan(FaultPlan::once(1, Slot::allocArray));
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot());
    EXPECT_FALSE(run.created);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(host.clean());
}

TEST_F(RunChart, GivesUpAfterTooManyFailedPulls) {
    Host host(twoPies());
    // Each pop fails from the first one on, so no pull can deliver a record or the end. Without a
    // limit on failed pulls the loop would not finish; here it stops at the fifth.
    host.setFaultPlan(FaultPlan::from(1, Slot::popRecord));
    refhost::RunOptions options;
    options.maxNullPulls = 5;
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot(), options);
    EXPECT_TRUE(run.created);
    EXPECT_FALSE(run.reachedEnd);
    EXPECT_EQ(run.failedPulls, 5);
    EXPECT_TRUE(host.clean());
}

TEST(PluginLibraryLoading, AMissingLibraryReportsWhy) {
    // Construction does not throw: the failure shows in loaded() and error(), and the entry point
    // is null.
    refhost::PluginLibrary missing("/nonexistent/libDORNA.so");
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(missing.error().empty());
    EXPECT_EQ(missing.createPiePlot(), nullptr);
}

}  // namespace
