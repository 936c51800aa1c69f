// Failures while pulling whole charts: what the stream shows after each, and
// that every call made while drawing can fail without losing, repeating or
// leaking a record.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart_fixture.h"

namespace {

using drawtest::Chart;
using drawtest::flatChart;
using drawtest::Lines;
using refhost::FaultPlan;
using refhost::Slot;

std::string fillOf(int slot) {
    return "FILL kind=1 c1=" + std::to_string(10 * (slot + 1)) + ",0,0,255 c2=0,0,0,255";
}
const char* const kWedge0 = "PIE centre=(0,0) start=(100,0) end=(0,100) r=100 mode=1 flags=0";
const char* const kWedge1 = "PIE centre=(0,0) start=(0,100) end=(100,0) r=100 mode=1 flags=0";

class ChartFailure : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drawtest::plugin().loaded()) << drawtest::plugin().error();
    }
};

TEST_F(ChartFailure, FailedPieIsDrawnAgainAfterWhatItQueuedIsHandedOut) {
    Chart chart(flatChart({1, 3}));
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    // The fourth append is the second slice's wedge.
    chart.host().setFaultPlan(FaultPlan::once(4, Slot::appendRecord));
    EXPECT_EQ(chart.pullToEnd(),
              (Lines{"NULL", fillOf(0), kWedge0, fillOf(1),
                     fillOf(0), kWedge0, fillOf(1), kWedge1}));
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartFailure, FailedTakeFromTheQueueLeavesQueueAndIndexAlone) {
    Chart chart(flatChart({1, 3}));
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    EXPECT_EQ(chart.pull(), fillOf(0));
    ASSERT_EQ(chart.plot()->nextPie, 1);
    chart.host().setFaultPlan(FaultPlan::once(1, Slot::popRecord));
    EXPECT_EQ(chart.pull(), "NULL");
    EXPECT_EQ(chart.plot()->nextPie, 1);
    EXPECT_EQ(chart.pullToEnd(), (Lines{kWedge0, fillOf(1), kWedge1}));
    // A failed end record is made again on the next pull.
    chart.host().setFaultPlan(FaultPlan::once(1, Slot::newRecord));
    EXPECT_EQ(chart.pull(), "NULL");
    EXPECT_EQ(chart.pull(), "END");
    EXPECT_EQ(chart.pull(), "END");
    EXPECT_TRUE(chart.disposeClean());
}

TEST_F(ChartFailure, PartlyMovedLabelFailsAtItsFirstRecordOnEachRetryUntilUsedUp) {
    refhost::ChartModel model = flatChart({1, 3});
    model.labels.name.shown = true;
    model.labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
    Chart chart(model);
    ASSERT_TRUE(chart.created());
    chart.place(0, 0, 0, 100, 100);
    // Clean, each slice's label follows its shapes.
    Lines clean;
    {
        Chart reference(model);
        ASSERT_TRUE(reference.created());
        reference.place(0, 0, 0, 100, 100);
        clean = reference.pullToEnd();
        EXPECT_TRUE(reference.disposeClean());
    }
    ASSERT_EQ(clean.size(), 10u);
    ASSERT_EQ(clean[2].rfind("TEXT_BEGIN", 0), 0u);
    const std::string begin0 = clean[2];
    const Lines label1(clean.begin() + 7, clean.end());
    ASSERT_EQ(label1.front().rfind("TEXT_BEGIN", 0), 0u);

    // Appends: fill, wedge, the label's begin, then its text is refused.
    chart.host().setFaultPlan(FaultPlan::once(4, Slot::appendRecord));
    Lines expected{"NULL", fillOf(0), kWedge0, begin0,
                   // The refused text went back; the remainder is taken and
                   // released a record per try: the text, then the end.
                   "NULL", fillOf(0), kWedge0, "NULL", fillOf(0), kWedge0,
                   // Now the list is used up and the label is skipped.
                   fillOf(0), kWedge0, fillOf(1), kWedge1};
    expected.insert(expected.end(), label1.begin(), label1.end());
    EXPECT_EQ(chart.pullToEnd(), expected);
    EXPECT_TRUE(chart.disposeClean());
}

// A chart that makes every kind of call the drawing pass can: two doughnut
// pies with an exploded slice, outside and inside labels and titles.
refhost::ChartModel busyChart() {
    refhost::ChartModel model = flatChart({1, 2, 3});
    model.series.push_back(model.series[0]);
    model.series[1].name = "t";
    model.holePercent = 40;
    model.titleMode = 1;
    model.explosions[{0, 1}] = 15;
    model.explosions[{1, 2}] = -5;
    model.labels.name.shown = true;
    model.labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
    model.labels.percent.shown = true;
    model.labels.percent.placement = 1;
    return model;
}

void placeBusyChart(Chart& chart) {
    chart.host().setArcStepDegrees(45);
    chart.place(0, 150, 150, 100, 100);
    chart.place(1, 450, 150, 100, 100);
    chart.placeTitle(0, 120, 260);
    chart.placeTitle(1, 420, 260);
}

struct Pulled {
    Lines lines;
    std::vector<uint32_t> serials;
    bool ended = false;
};

Pulled pullAll(Chart& chart) {
    Pulled pulled;
    int nullsInARow = 0;
    for (int i = 0; i < 10000 && nullsInARow < 64; ++i) {
        bool ended = false;
        uint32_t serial = 0;
        std::string line = chart.pull(&ended, &serial);
        if (ended) {
            pulled.ended = true;
            break;
        }
        if (line == "NULL") {
            ++nullsInARow;
            continue;
        }
        nullsInARow = 0;
        pulled.lines.push_back(line);
        pulled.serials.push_back(serial);
    }
    return pulled;
}

// The stream as frames (begin and what follows it up to its end) and single
// lines for shapes and strays.
std::vector<Lines> unitsOf(const Lines& lines) {
    std::vector<Lines> units;
    bool inFrame = false;
    for (const std::string& line : lines) {
        const bool begins = line.rfind("TEXT_BEGIN", 0) == 0;
        const bool shape = line.rfind("FILL", 0) == 0 || line.rfind("PIE", 0) == 0 ||
                           line.rfind("POLYGON", 0) == 0;
        if (begins || shape || !inFrame) units.emplace_back();
        units.back().push_back(line);
        inFrame = (begins || inFrame) && !shape && line != "TEXT_END";
    }
    return units;
}

bool containsRun(const Lines& lines, const Lines& run, size_t length) {
    for (size_t i = 0; i + length <= lines.size(); ++i) {
        bool all = true;
        for (size_t k = 0; k < length && all; ++k) all = lines[i + k] == run[k];
        if (all) return true;
    }
    return false;
}

// Fails each counted call (over every failable slot, or over one slot) in
// turn while the busy chart is pulled, retrying failed pulls to REC_END.
void sweepFailures(std::optional<Slot> slot) {
    // The clean stream, and how many counted calls pulling it takes.
    Lines clean;
    int64_t calls = 0;
    int64_t cleanPeak = 0;
    {
        Chart chart(busyChart());
        ASSERT_TRUE(chart.created());
        placeBusyChart(chart);
        chart.host().setFaultPlan(FaultPlan::once(INT64_MAX, slot));
        const Pulled pulled = pullAll(chart);
        ASSERT_TRUE(pulled.ended);
        clean = pulled.lines;
        calls = chart.host().failableCalls();
        cleanPeak = chart.host().peakQueueLength();
        EXPECT_TRUE(chart.disposeClean());
    }
    ASSERT_GT(calls, 10);
    ASSERT_LT(cleanPeak, static_cast<int64_t>(clean.size())) << "one pie at a time";
    const std::vector<Lines> cleanUnits = unitsOf(clean);
    std::map<std::string, int> cleanShapes;
    for (const Lines& unit : cleanUnits) {
        if (unit.size() == 1) ++cleanShapes[unit[0]];
    }

    for (int64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        Chart chart(busyChart());
        ASSERT_TRUE(chart.created());
        placeBusyChart(chart);
        chart.host().setFaultPlan(FaultPlan::once(n, slot));
        const Pulled pulled = pullAll(chart);
        EXPECT_TRUE(pulled.ended);
        EXPECT_EQ(chart.host().faultsInjected(), 1);
        EXPECT_LE(chart.host().peakQueueLength(), cleanPeak);

        // No record handed out twice.
        const std::set<uint32_t> distinct(pulled.serials.begin(), pulled.serials.end());
        EXPECT_EQ(distinct.size(), pulled.serials.size());

        // Every shape of the clean stream is there (a retried pie draws some
        // again), and every frame arrives whole, except at most one whose
        // move was cut short: of that one, its leading record is there.
        std::map<std::string, int> shapes;
        for (const Lines& unit : unitsOf(pulled.lines)) {
            if (unit.size() == 1) ++shapes[unit[0]];
        }
        for (const auto& [line, count] : cleanShapes) EXPECT_GE(shapes[line], count) << line;
        int cutFrames = 0;
        for (const Lines& unit : cleanUnits) {
            if (unit.size() == 1 || containsRun(pulled.lines, unit, unit.size())) continue;
            ++cutFrames;
            EXPECT_TRUE(containsRun(pulled.lines, unit, 1)) << unit[0];
        }
        EXPECT_LE(cutFrames, 1);

        EXPECT_TRUE(chart.disposeClean());
    }
}

TEST_F(ChartFailure, EveryCallWhileDrawingCanFailWithoutLosingOrRepeatingRecords) {
    sweepFailures(std::nullopt);
}

// popRecord is not among the failable slots of the sweep above: a host fails
// it only when a plan names it. It is called by the pull itself and by every
// label move.
TEST_F(ChartFailure, EveryTakeFromAListCanFailWithoutLosingOrRepeatingRecords) {
    sweepFailures(Slot::popRecord);
}

}  // namespace
