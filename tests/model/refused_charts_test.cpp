// Chart descriptions the model cannot hold are refused: creation fails with
// status 0, before any slice is written, and what was built so far releases.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class RefusedCharts : public modeltest::PluginTest {};

// An otherAfter of 0 groups nothing, so all four values get a slice. With 2, the chart has two
// single slices and a grouped one.
struct OrderCase {
    const char* name;
    int32_t otherAfter;
    std::vector<int32_t> order;
};

// Slots must lie from 0 to the slice count less one, each named once. Grouping after 2 leaves
// slots 0 to 2 and reads three entries, the third being the slot of the grouped slice: {0, 1, 0,
// 2} fails because that slot is already taken.
const OrderCase kBadOrders[] = {
    {"a repeated slot", 0, {0, 1, 1, 3}},
    {"a slot equal to the slice count", 0, {0, 4, 1, 2}},
    {"a slot far beyond", 0, {0, 1, 2, 1 << 30}},
    {"a negative slot", 0, {0, -1, 2, 3}},
    {"the lowest slot", 0, {INT32_MIN, 1, 2, 3}},
    {"grouped: a category slot beyond the slices", 2, {0, 3, 1, 2}},
    {"grouped: the other slot repeats a shown one", 2, {0, 1, 0, 2}},
    {"grouped: the other slot beyond the slices", 2, {0, 1, 3, 2}},
};

TEST_F(RefusedCharts, AnOrderThatDoesNotNameEachSlotOnceIsRefused) {
    for (const OrderCase& c : kBadOrders) {
        SCOPED_TRACE(c.name);
        refhost::ChartModel model = modeltest::oneSeries({1.0, 2.0, 3.0, 4.0}, c.order);
        model.series.push_back(model.series[0]);
        model.series[0].order.reset();  // the first pie is sound and fully built
        model.series[1].otherAfter = c.otherAfter;
        model.titleMode = 1;
        model.labels.name = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
        refhost::Host host(model);
        host.setLogging(true, false);
        expectRefused(host);
        // Value calls are looked for and not name calls, because the title of pie 1 is itself
        // asked for with getNameLabel before the slices.
        EXPECT_TRUE(modeltest::logLines(host, {"getValueLabel(pie=1"}).empty())
            << "no slice of the refused pie was labelled";
        // All four slices of pie 0 were labelled before pie 1 was refused, so the release has a
        // finished pie and its lists to free.
        EXPECT_EQ(modeltest::logLines(host, {"getPercentLabel(pie=0"}).size(), 4u);
    }
}

TEST_F(RefusedCharts, OnlyTheEntriesTheSlicesUseAreChecked) {
    // Grouped after 2: three slices; order[3] is never read.
    refhost::ChartModel model = modeltest::oneSeries({1.0, 2.0, 3.0, 4.0}, {2, 0, 1, 99});
    model.otherAfter = 2;
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->pies[0].sliceCount, 3);
    // order[2] is 1, so the grouped slice takes slot 1 and categories 0 and 2 keep the slots of
    // their own numbers.
    EXPECT_EQ(plot->pies[0].slices[1].categoryId, -2);
    EXPECT_EQ(plot->pies[0].slices[0].categoryId, 0) << "the scratch marks are gone";
    EXPECT_EQ(plot->pies[0].slices[2].categoryId, 2);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// A change made to the descriptions of a finished host, just before creation reads them.
struct PokeCase {
    const char* name;
    std::function<void(refhost::Host&)> poke;
};

// Cases about values and order change the second series, so the first pie has sound input.
const PokeCase kBadCharts[] = {
    {"negative series count", [](refhost::Host& h) { h.chart()->seriesCount = -1; }},
    {"lowest series count", [](refhost::Host& h) { h.chart()->seriesCount = INT32_MIN; }},
    {"no series array", [](refhost::Host& h) { h.chart()->series = nullptr; }},
    {"negative category count", [](refhost::Host& h) { h.chart()->categoryCount = -3; }},
    {"no values", [](refhost::Host& h) { h.seriesDesc(1)->values = nullptr; }},
    {"no order", [](refhost::Host& h) { h.seriesDesc(1)->order = nullptr; }},
    {"no order, grouped", [](refhost::Host& h) {
         h.seriesDesc(1)->order = nullptr;
         h.seriesDesc(1)->otherAfter = 1;
     }},
    // Requests whose byte count does not fit the 32-bit size argument.
    {"pies beyond 4 GiB", [](refhost::Host& h) { h.chart()->seriesCount = INT32_MAX; }},
    {"slices beyond 4 GiB", [](refhost::Host& h) { h.chart()->categoryCount = INT32_MAX; }},
    {"grouped slices beyond 4 GiB", [](refhost::Host& h) {
         h.chart()->categoryCount = INT32_MAX;
         // The grouped slice comes on top of the single ones, so this asks for INT32_MAX slices,
         // the highest count that the type can hold.
         h.chart()->otherAfter = INT32_MAX - 1;
     }},
};

TEST_F(RefusedCharts, CountsAndArraysTheSlicesCannotUseAreRefused) {
    for (const PokeCase& c : kBadCharts) {
        SCOPED_TRACE(c.name);
        refhost::ChartModel model = modeltest::oneSeries({1.0, 2.0});
        model.series.push_back(model.series[0]);
        model.titleMode = 1;
        refhost::Host host(model);
        c.poke(host);
        host.setLogging(false, true);
        expectRefused(host);
        // Two series of two categories make 2 the right count for pies and slices alike, so a
        // request made from a changed count would stand out in the log.
        for (const std::string& line : modeltest::logLines(host, {"allocArray"})) {
            EXPECT_TRUE(line.find("count=2,") != std::string::npos ||
                        line.find("count=0,") != std::string::npos)
                << "only sound requests reach the host: " << line;
        }
    }
}

TEST_F(RefusedCharts, MissingArraysAreFineWhereNoEntryIsRead) {
    refhost::ChartModel model = modeltest::oneSeries({1.0});
    refhost::Host host(model);
    // With no categories there are no slices, so the null values and order below are never read
    // and creation must succeed.
    host.chart()->categoryCount = 0;
    host.seriesDesc(0)->values = nullptr;
    host.seriesDesc(0)->order = nullptr;
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->pies[0].sliceCount, 0);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());

    refhost::Host noSeries(modeltest::oneSeries({1.0}));
    noSeries.chart()->seriesCount = 0;
    noSeries.chart()->series = nullptr;
    plot = create(noSeries);
    ASSERT_NE(plot, nullptr);
    // A chart of no series still gets a pies pointer that is not null, so null cannot be used to
    // mean an empty plot.
    EXPECT_NE(plot->pies, nullptr);
    noSeries.disposePlot(plot);
    EXPECT_TRUE(noSeries.clean());
}

}  // namespace
