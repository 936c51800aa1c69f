// Fault plans and the call log.
#include <gtest/gtest.h>

#include "services_fixture.h"

namespace {

using refhost::FaultPlan;
using refhost::Host;
using refhost::Slot;
using refhosttest::Calls;

TEST(FaultPlans, OnceFailsOnlyTheNthFailableCall) {
    Host host;
    Calls calls(host);
    RenderServices* s = host.services();
    // The plan counts calls from 1 across all failable slots, whatever their kind. Here the record
    // is call 1, the failing allocation call 2 and the next record call 3.
    host.setFaultPlan(FaultPlan::once(2));
    DisplayRecord* first = calls.record(REC_END);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(s->allocMemory(s, 8), nullptr);
    DisplayRecord* third = calls.record(REC_END);
    EXPECT_NE(third, nullptr);
    // The failed call counts as well; otherwise this would be 2.
    EXPECT_EQ(host.failableCalls(), 3);
    EXPECT_EQ(host.faultsInjected(), 1);
    calls.free(first);
    calls.free(third);
    EXPECT_TRUE(host.clean());
}

TEST(FaultPlans, FromFailsEveryCallOnward) {
    Host host;
    Calls calls(host);
    host.setFaultPlan(FaultPlan::from(2));
    DisplayRecord* first = calls.record(REC_END);
    ASSERT_NE(first, nullptr);
    RecordList list = nullptr;
    // The append is call 2 and fails. The record stays with the caller, which is why it is freed
    // by hand at the end.
    EXPECT_FALSE(calls.append(&list, first));
    EXPECT_EQ(list, nullptr) << "a failed append makes no list";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls.record(REC_END), nullptr);
    // The failed append and the three records after it.
    EXPECT_EQ(host.faultsInjected(), 4);
    // Lifts the faults and restarts the count in one step.
    host.setFaultPlan(FaultPlan::none());
    EXPECT_EQ(host.failableCalls(), 0) << "a new plan counts afresh";
    calls.free(first);
    EXPECT_TRUE(host.clean());
}

TEST(FaultPlans, APlanWithoutSlotCountsOnlyFailableSlots) {
    Host host;
    Calls calls(host);
    RecordList list = nullptr;
    // Making the record is one call and appending it the other. The count runs even though no
    // fault plan was set.
    calls.append(&list, calls.record(REC_END));  // two failable calls
    calls.at(list, 0);
    calls.at(list, -1);
    DisplayRecord* popped = calls.pop(&list);
    calls.free(popped);
    calls.free(&list);
    ChartHost* h = host.chartHost();
    h->getExplosion(h, host.chart(), 0, -1);
    EXPECT_EQ(host.failableCalls(), 2) << "recordAt, popRecord, frees and getExplosion never fail";
    EXPECT_TRUE(host.clean());
}

TEST(FaultPlans, ANamedSlotCountsOnlyItsCallsPopAndRecordAtIncluded) {
    Host host;
    Calls calls(host);
    RecordList list = nullptr;
    calls.append(&list, calls.record(REC_END));
    calls.append(&list, calls.record(REC_BREAK));

    // Naming a slot changes two things: only its calls are counted, and slots that a general plan
    // leaves alone, such as this one, can fail.
    host.setFaultPlan(FaultPlan::once(2, Slot::recordAt));
    EXPECT_NE(calls.at(list, 0), nullptr);
    EXPECT_EQ(calls.at(list, 0), nullptr);
    EXPECT_NE(calls.at(list, -1), nullptr);
    // Three reads: the first works, the second fails, and the third works again because the plan
    // hits once.
    EXPECT_EQ(host.failableCalls(), 3);

    host.setFaultPlan(FaultPlan::once(1, Slot::popRecord));
    EXPECT_EQ(calls.pop(&list), nullptr);
    // The plan names popRecord only, so this read is unaffected and can show that the first record
    // is still in place.
    EXPECT_EQ(calls.at(list, 0)->kind, REC_END) << "a failed pop leaves the list alone";

    // Freeing has no result through which to report a failure, so the list is released as usual
    // and the call is not even counted.
    host.setFaultPlan(FaultPlan::from(1, Slot::freeRecordList));
    calls.free(&list);  // a slot that returns nothing is never failed
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(host.failableCalls(), 0);
    EXPECT_TRUE(host.clean());
}

TEST(FaultPlans, CallbacksFailToo) {
    Host host;
    ChartHost* h = host.chartHost();
    LabelSpec spec{};
    host.setFaultPlan(FaultPlan::once(1, Slot::getNameLabel));
    // A failing callback answers 0, and the same request succeeds right after, since the plan was
    // for the first call only.
    EXPECT_EQ(h->getNameLabel(h, host.chart(), 0, 0, &spec), 0);
    EXPECT_EQ(h->getNameLabel(h, host.chart(), 0, 0, &spec), 1);
    host.setFaultPlan(FaultPlan::once(1));
    // The injected failure comes before anything is made, so there is no plot to dispose and no
    // violation.
    EXPECT_EQ(h->createPlotObject(h, nullptr, &host.chart()->bounds, 84), nullptr);
    EXPECT_EQ(host.lastCreatedObject(), nullptr);
    EXPECT_TRUE(host.clean());
}

TEST(CallLog, NamesEachCallWithItsArguments) {
    refhost::ChartModel model;
    model.categories = {"a", "b"};
    model.series = {{"s", {1.0, 3.0}}};
    Host host(model);
    // The first flag logs the chart callbacks, the second the render services. They start apart so
    // that the first allocation below leaves no line.
    host.setLogging(true, false);
    ChartHost* h = host.chartHost();
    RenderServices* s = host.services();
    SliceStyle style{};
    LabelSpec spec{};
    // The chart has only two categories. The log shows the arguments as they were passed, even for
    // a slice that does not exist.
    h->getSliceStyle(h, host.chart(), 0, 3, &style);
    h->getNameLabel(h, host.chart(), 0, -1, &spec);
    h->getExplosion(h, host.chart(), 0, -1);
    char buffer[80];
    h->getPercentLabel(h, host.chart(), 0, 1, &spec);
    // Uses the number format that the percent request just before it wrote into the spec, so the
    // two calls must stay in this order.
    h->formatNumber(h, &spec.numberFormat, 0.125, buffer, 80);
    const double keys[4] = {3, 1, 2, 0};
    int32_t indices[4] = {0, 1, 2, 3};
    h->sortByKey(&host, keys, indices, 4);
    void* unlogged = s->allocArray(s, 2, 72);
    host.setLogging(true, true);
    void* logged = s->allocArray(s, 2, 72);
    // Logged although its allocation was not: what counts is the setting at the time of the call.
    // Each block is 2 * 72 = 144 bytes.
    s->freeMemory(s, unlogged);
    s->freeMemory(s, logged);
    EXPECT_EQ(host.callLog(),
              (std::vector<std::string>{"getSliceStyle(pie=0, slice=3)", "getNameLabel(pie=0, slice=-1)",
                                        "getExplosion(pie=0, slice=-1)", "getPercentLabel(pie=0, slice=1)",
                                        "formatNumber(number=0.125)", "sortByKey(count=4)",
                                        "allocArray(count=2, size=72)", "freeMemory(bytes=144)",
                                        "freeMemory(bytes=144)"}));
    host.clearLog();
    EXPECT_TRUE(host.callLog().empty());
    EXPECT_TRUE(host.clean());
}

}  // namespace
