// Every service and callback call of a creation failed in turn: each failure
// fails the creation, and what the model built so far releases completely.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

// Titles, rich text, fonts, host formatting, inside and outside pieces and
// grouping, over two pies.
refhost::ChartModel richChart() {
    refhost::ChartModel model;
    model.chartKind = CHART_KIND_3D;
    model.titleMode = 1;
    model.otherAfter = 2;
    model.categories = {"north", "south", "east", "west"};
    refhost::Series first{"first", {4.0, 3.0, 2.0, 1.0}};
    // The first series sets no limit of its own, so the chart's 2 applies: two slices and an other
    // slice. The second series' 3 gives three and an other slice, seven in all.
    first.order = std::vector<int32_t>{1, 2, 0, 3};
    refhost::Series second{"second", {1.0, 1.0, 1.0, 5.0}};
    second.title = refhost::RichText{{refhost::Font{}, "Second"}, {std::nullopt, " pie"}};
    second.otherAfter = 3;
    model.series = {first, second};
    refhost::Font font;
    font.height = 14;
    model.labels.name = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    model.labels.name.font = font;
    model.labels.value = modeltest::shownPiece(1);
    model.labels.value.font = font;
    model.labels.percent = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    refhost::NumberStyle style;
    style.percent = true;
    model.labels.percent.hostFormat = style;
    // Copied after the fonts and the percent format are set, so this slice keeps them and differs
    // from the rest only in the ready-made text of its value.
    refhost::Labels richValue = model.labels;
    richValue.value.richText = refhost::RichText{{std::nullopt, "many"}};
    model.sliceLabels[{1, 3}] = richValue;
    return model;
}

class CreationFaults : public modeltest::PluginTest {};

// With k counted calls in a creation, runs 1 to k each lose one call and must fail, and run k + 1
// meets no fault and must succeed.
TEST_F(CreationFaults, EveryFailingCallFailsTheCreationAndLeavesNothingBehind) {
    int64_t failures = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        // A new host for each run starts the call count at 1 again and keeps the leftovers of one
        // run out of the next.
        refhost::Host host(richChart());
        host.setFaultPlan(refhost::FaultPlan::once(n));
        // Neither outcome writes -7, so a status that was never set fails both the check for 1 and
        // the check for 0.
        int32_t status = -7;
        PiePlot* plot = create(host, &status);
        // No fault fired, so n lies beyond the last call. This is the loop's normal way out.
        if (host.faultsInjected() == 0) {
            ASSERT_NE(plot, nullptr);
            EXPECT_EQ(status, 1);
            host.disposePlot(plot);
            EXPECT_TRUE(host.clean());
            break;
        }
        ++failures;
        EXPECT_EQ(plot, nullptr);
        EXPECT_EQ(status, 0);
        // A failed creation returns null but may have made its object already, which still holds
        // what was built. It has to be disposed before the host can be clean; a failure before
        // that point leaves no object.
        if (PiePlot* object = host.lastCreatedObject()) host.disposePlot(object);
        EXPECT_TRUE(host.clean()) << modeltest::printCounts(host.live());
        for (const std::string& v : host.violations()) ADD_FAILURE() << v;
        ASSERT_LT(n, 10000) << "the creation never completes";
    }
    // Two titles, seven slices of three label calls, their pieces and frames.
    EXPECT_GT(failures, 100);
}

// The count here runs over recordAt alone, so n is the n-th list lookup, whatever other calls lie
// between.
TEST_F(CreationFaults, TheListLookupsOfFramingCanFailToo) {
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("failing recordAt " + std::to_string(n));
        refhost::Host host(richChart());
        host.setFaultPlan(refhost::FaultPlan::once(n, refhost::Slot::recordAt));
        int32_t status = -7;
        PiePlot* plot = create(host, &status);
        if (host.faultsInjected() == 0) {
            ASSERT_NE(plot, nullptr);
            host.disposePlot(plot);
            break;
        }
        EXPECT_EQ(plot, nullptr);
        EXPECT_EQ(status, 0);
        host.disposePlot(host.lastCreatedObject());
        EXPECT_TRUE(host.clean()) << modeltest::printCounts(host.live());
        ASSERT_LT(n, 1000);
    }
}

}  // namespace
