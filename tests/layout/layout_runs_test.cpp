// One layout run as a whole: its scratch arrays, its failures, the host calls
// it makes, and what a later run leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace layouttest {
namespace {

std::vector<PieSpec> titledPies(int32_t count) {
    PieSpec pie;
    pie.titled = true;
    pie.titleWidth = 60;
    pie.titleHeightAbove = 20;
    pie.maxOutsideW = 30;
    pie.maxOutsideH = 10;
    pie.explosion = 25;
    return std::vector<PieSpec>(static_cast<size_t>(count), pie);
}

// Compares the raw bytes, so a write to any field counts and not just to those in PieGeometry. The
// sizes are compared first to keep memcmp within both arrays.
bool samePies(const std::vector<PieInfo>& a, const std::vector<PieInfo>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PieInfo)) == 0;
}

// The scratch arrays of n pies: two of columns (24 bytes each), then two of
// rows (40 bytes each), released in the reverse order.
std::vector<std::string> scratchAllocations(int32_t pies) {
    const std::string columns = "allocMemory(bytes=" + std::to_string(24 * pies) + ")";
    const std::string rows = "allocMemory(bytes=" + std::to_string(40 * pies) + ")";
    return {columns, columns, rows, rows};
}

// Walks backwards and keeps what follows the name: allocMemory(bytes=72) becomes
// freeMemory(bytes=72).
std::vector<std::string> releasesOf(const std::vector<std::string>& allocations) {
    std::vector<std::string> out;
    for (auto it = allocations.rbegin(); it != allocations.rend(); ++it) {
        out.push_back("freeMemory" + it->substr(std::string("allocMemory").size()));
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

// For 3 pies the log holds 11 lines: blocks of 72, 72, 120 and 120 bytes, three explosion queries,
// and the four releases from 120 back to 72. Logging starts after the fixture is built, so the log
// covers the layout run alone.
TEST(LayoutRuns, ScratchArraysComeFirstAndGoInReverseAroundTheExplosions) {
    FixturePlot fixture(titledPies(3));
    fixture.host.setLogging(true, true);
    fixture.setBounds(rectOf(0, 0, 600, 600));
    const std::vector<std::string> allocations = scratchAllocations(3);
    std::vector<std::string> expected = allocations;
    for (int32_t i = 0; i < 3; ++i) {
        expected.push_back("getExplosion(pie=" + std::to_string(i) + ", slice=-1)");
    }
    for (const std::string& line : releasesOf(allocations)) expected.push_back(line);
    EXPECT_EQ(fixture.host.callLog(), expected) << "got:\n" << joined(fixture.host.callLog());
    EXPECT_TRUE(fixture.host.clean());
}

// Fails the first to the fourth allocation in turn. For 5 pies and n = 3 the log must read 120,
// 120 and 200 bytes asked for, then 120 and 120 released; no explosion is queried, as all four
// arrays have to exist first.
TEST(LayoutRuns, EachFailedAllocationLeavesThePreviousLayoutAndLeaksNothing) {
    FixturePlot fixture(titledPies(5));
    fixture.setBounds(rectOf(0, 0, 600, 600));
    const std::vector<PieInfo> before = fixture.pies;
    const std::vector<std::string> allocations = scratchAllocations(5);
    fixture.host.setLogging(true, true);
    for (size_t n = 1; n <= 4; ++n) {
        fixture.host.clearLog();
        // The loop counts on a new plan restarting both the call count and faultsInjected, which
        // has to be 1 in each round.
        fixture.host.setFaultPlan(
            refhost::FaultPlan::once(static_cast<int64_t>(n), refhost::Slot::allocMemory));
        fixture.setBounds(rectOf(10, 20, 900, 300));
        EXPECT_EQ(fixture.host.faultsInjected(), 1) << "allocation " << n;
        EXPECT_TRUE(samePies(fixture.pies, before))
            << "allocation " << n << " failed, yet the layout changed to:\n" << fixture.describe();
        // The failed request, then the blocks obtained before it, latest first.
        std::vector<std::string> expected(allocations.begin(), allocations.begin() + n);
        const std::vector<std::string> obtained(allocations.begin(), allocations.begin() + n - 1);
        for (const std::string& line : releasesOf(obtained)) expected.push_back(line);
        EXPECT_EQ(fixture.host.callLog(), expected)
            << "allocation " << n << ", got:\n" << joined(fixture.host.callLog());
        EXPECT_EQ(fixture.host.live().blocks, 0) << "allocation " << n;
    }
    // A fifth allocation is never asked for: the run succeeds and lays out anew.
    fixture.host.setFaultPlan(refhost::FaultPlan::once(5, refhost::Slot::allocMemory));
    // The rectangle of the failing rounds now changes the pies, which shows that their match with
    // before came from the failures.
    fixture.setBounds(rectOf(10, 20, 900, 300));
    EXPECT_EQ(fixture.host.faultsInjected(), 0);
    EXPECT_FALSE(samePies(fixture.pies, before));
    EXPECT_TRUE(fixture.host.clean());
}

TEST(LayoutRuns, ASecondBoundsChangeRecomputesEverything) {
    FixturePlot twice(titledPies(5));
    twice.setBounds(rectOf(0, 0, 600, 600));
    const std::vector<PieGeometry> first = twice.geometry();
    twice.setBounds(rectOf(-30, 40, 1000, 250));
    EXPECT_EQ(std::memcmp(&twice.host.chart()->bounds, &twice.plot.chart->bounds, sizeof(PlotRect)),
              0);
    EXPECT_EQ(twice.host.chart()->bounds.width, 1000);

    // A fixture that has seen only the second bounds is the reference; anything carried over from
    // the first run would make the two differ.
    FixturePlot once(titledPies(5));
    once.setBounds(rectOf(-30, 40, 1000, 250));
    EXPECT_TRUE(twice.geometry() == once.geometry())
        << "after two runs:\n" << twice.describe() << "after one:\n" << once.describe();
    // A layout that ignores its bounds would pass the comparison above, so the two rectangles must
    // give different results.
    EXPECT_FALSE(twice.geometry() == first) << "the second bounds changed nothing";
    EXPECT_TRUE(twice.host.clean());
}

// 40 * 110000000 is 4400000000, above the 4294967295 of a 32-bit size, while 24 * 110000000 =
// 2640000000 still fits. The log has to stay empty, so the row size must be checked before the
// column arrays are asked for.
TEST(LayoutRuns, ASeriesCountBeyondAnyArrayIsRefusedUntouched) {
    FixturePlot fixture(titledPies(1));
    fixture.setBounds(rectOf(0, 0, 400, 300));
    const std::vector<PieInfo> before = fixture.pies;
    fixture.host.setLogging(true, true);
    // 110,000,000 rows of 40 bytes do not fit a 32-bit size.
    fixture.host.chart()->seriesCount = 110000000;
    fixture.setBounds(rectOf(0, 0, 800, 600));
    // Back to the one pie that exists, before the host is used again.
    fixture.host.chart()->seriesCount = 1;
    EXPECT_TRUE(samePies(fixture.pies, before));
    EXPECT_TRUE(fixture.host.callLog().empty()) << fixture.host.callLog().front();
    EXPECT_TRUE(fixture.host.clean());
}

// The library is a member and so outlives the host and plot of the test body. A fatal failure in
// SetUp keeps the body from running without it.
class LayoutThroughThePlugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.error(); }
    refhost::PluginLibrary plugin;
};

// An empty chart still yields a plot: setPlotBounds answers 1 and stores the bounds without a call
// to the host, and the first pull gives REC_END.
TEST_F(LayoutThroughThePlugin, AChartWithNoSeriesHasNothingToPlace) {
    refhost::Host host{refhost::ChartModel{}};
    int32_t status = 0;
    PiePlot* plot = plugin.createPiePlot()(host.chartHost(), host.chart(), &status);
    ASSERT_NE(plot, nullptr);
    host.setLogging(true, true);
    const PlotRect rect = rectOf(0, 0, 400, 300);
    EXPECT_EQ(host.methodsOf(plot)->setPlotBounds(plot, &rect), 1);
    EXPECT_TRUE(host.callLog().empty()) << host.callLog().front();
    EXPECT_EQ(host.chart()->bounds.width, 400);
    DisplayRecord* end = host.methodsOf(plot)->nextPlotRecord(plot);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->kind, REC_END);
    host.releaseRecord(end);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(LayoutThroughThePlugin, BoundsSetOnTheLoadedPluginPlaceItsPies) {
    refhost::ChartModel model;
    model.categories = {"a", "b"};
    model.series = {{"first", {1.0, 3.0}}, {"second", {2.0, 2.0}}};
    refhost::Host host{model};
    int32_t status = 0;
    PiePlot* plot = plugin.createPiePlot()(host.chartHost(), host.chart(), &status);
    ASSERT_NE(plot, nullptr);
    const PlotRect rect = rectOf(0, 0, 400, 500);
    EXPECT_EQ(host.methodsOf(plot)->setPlotBounds(plot, &rect), 1);
    std::vector<PieGeometry> got;
    for (int32_t i = 0; i < 2; ++i) {
        // Read straight out of the plug-in's object, so the test and the plug-in must agree on the
        // layout of PiePlot and PieInfo.
        const PieInfo& p = plot->pies[i];
        got.push_back({p.cx, p.cy, p.rx, p.ry, p.depth, p.titlePos});
    }
    // The radius is 500 / 4 = 125, as in the table's case of two pies in one column. The titles
    // are expected at 0, 0 because the kUnsetTitle mark is written by the fixture, which is not
    // used here.
    const std::vector<PieGeometry> expected = {{200, 375, 125, 125, 0, {0, 0}},
                                               {200, 125, 125, 125, 0, {0, 0}}};
    EXPECT_TRUE(got == expected) << "got:\n" << describe(got);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

}  // namespace
}  // namespace layouttest
