// A host taken apart when memory has run out: a chart that failed for want
// of memory ends with the host's destructor freeing everything still live,
// which must not allocate (a std::bad_alloc there ends the process).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <memory>

#include "services_fixture.h"

// Set, every operator new of this program fails (failing_allocation.cpp).
extern std::atomic<bool> failing;

namespace {

TEST(Teardown, AHostWithLiveObjectsIsTakenApartWithoutAllocating) {
    auto host = std::make_unique<refhost::Host>();
    const refhosttest::Calls calls(*host);
    RenderServices* s = host->services();
    // Blocks, records in and out of lists, a point list: what a chart that
    // stopped half-way leaves.
    RecordList list = nullptr;
    for (int i = 0; i < 100; ++i) {
        ASSERT_NE(s->allocMemory(s, 64), nullptr);
        ASSERT_TRUE(calls.append(&list, calls.text("label")));
        ASSERT_NE(calls.record(REC_FILL), nullptr);
    }
    ASSERT_NE(s->newPointList(s, 12), nullptr);
    ASSERT_GT(host->live().blocks, 0);
    failing = true;
    // The host's own services fail as out of memory, and say so.
    EXPECT_EQ(calls.append(&list, calls.record(REC_END)), false);
    host.reset();
    failing = false;
    SUCCEED();
}

TEST(Teardown, AnAllocationThatFailsInASlotIsMemoryRunShort) {
    refhost::Host host;
    const refhosttest::Calls calls(host);
    EXPECT_FALSE(host.memoryRanShort());
    RecordList list = nullptr;
    DisplayRecord* record = calls.record(REC_FILL);
    failing = true;
    const bool appended = calls.append(&list, record);  // a new list's head is an operator new
    failing = false;
    EXPECT_FALSE(appended);
    EXPECT_TRUE(host.memoryRanShort());
    calls.free(record);
    EXPECT_TRUE(host.clean());
}

// Memory that runs out while a pie's percents are rounded together leaves
// nothing half-made behind: asked again, the slice has its rounded share.
TEST(Teardown, APieRoundingThatRanShortIsWorkedOutAgain) {
    refhost::ChartModel model;
    model.categories = {"a", "b", "c"};
    model.series = {{"s", {1, 2, 4}}};
    refhost::NumberStyle style;
    style.decimals = 0;
    style.percent = true;
    style.sumTo100 = true;
    model.labels.percent.shown = true;
    model.labels.percent.hostFormat = style;
    refhost::Host host(model);
    ChartHost* h = host.chartHost();
    LabelSpec spec{};
    ASSERT_EQ(h->getPercentLabel(h, host.chart(), 0, 1, &spec), 1);
    char buffer[16];
    failing = true;
    const int32_t refused = h->formatNumber(h, &spec.numberFormat, 2.0 / 7.0, buffer, sizeof buffer);
    failing = false;
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(host.memoryRanShort());
    const int32_t n = h->formatNumber(h, &spec.numberFormat, 2.0 / 7.0, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(n, 0))), "29%");
}

}  // namespace
