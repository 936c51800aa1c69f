// The plot object's life as a host drives it through the loaded plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/pie_info.h"

#include "refhost/ref_host.h"

namespace {

// Builds small charts and drives a plot through creation, bounds, pulls and disposal, injecting a
// failure into a chosen host service where a test needs one. Each test makes its own host, so a
// fault plan or a changed model does not reach the next test. The order is the same throughout:
// create, set bounds if wanted, pull and release records, dispose of the plot, and only then ask
// the host whether it is clean, since a live plot still holds what it allocated.
refhost::ChartModel twoSliceChart() {
    refhost::ChartModel model;
    model.categories = {"a", "b"};
    model.series = {{"s", {1.0, 3.0}}};
    return model;
}

class PlotLifecycle : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so create can use the plug-in's
    // entry point without checking it.
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.error(); }

    PiePlot* create(refhost::Host& host, int32_t* status) {
        return plugin.createPiePlot()(host.chartHost(), host.chart(), status);
    }

    // A plot made and given 400 x 300 to draw in; null when none was made.
    PiePlot* createDrawing(refhost::Host& host) {
        int32_t status = 0;
        PiePlot* plot = create(host, &status);
        if (plot == nullptr) return nullptr;
        const PlotRect bounds{0, 0, 0, 0, 400, 300};
        host.methodsOf(plot)->setPlotBounds(plot, &bounds);
        return plot;
    }

    refhost::PluginLibrary plugin;
};

TEST_F(PlotLifecycle, CreationFillsTheModuleFieldsAndSetsStatus) {
    refhost::Host host(twoSliceChart());
    // Neither result a creation can report here, 1 or 0, so a status that was never written shows
    // up.
    int32_t status = -7;
    PiePlot* plot = create(host, &status);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(plot->services, host.services());
    EXPECT_EQ(plot->host, host.chartHost());
    EXPECT_EQ(plot->chart, host.chart());
    EXPECT_NE(plot->pies, nullptr);
    EXPECT_EQ(plot->pending, nullptr);
    EXPECT_EQ(plot->nextPie, 0);
    EXPECT_NE(plot->sliceRenderer, nullptr);
    EXPECT_EQ(plot->sortContext, static_cast<void*>(&host)) << "the host's header is left alone";
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(PlotLifecycle, FailedPlotObjectGivesNullAndStatusZero) {
    refhost::Host host(twoSliceChart());
    // The first request for the object itself fails, so there is nothing to dispose of and the
    // host must be clean at once.
    host.setFaultPlan(refhost::FaultPlan::once(1, refhost::Slot::createPlotObject));
    int32_t status = -7;
    EXPECT_EQ(create(host, &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host.lastCreatedObject(), nullptr);
    EXPECT_TRUE(host.clean());
}

TEST_F(PlotLifecycle, HostDisposesOfAnObjectWhoseModelFailed) {
    refhost::Host host(twoSliceChart());
    // The object is made and the first array after it is refused. The caller gets null although
    // the object exists, so the host's own record of it is the only way to reach and dispose of
    // it.
    host.setFaultPlan(refhost::FaultPlan::once(1, refhost::Slot::allocArray));
    int32_t status = -7;
    EXPECT_EQ(create(host, &status), nullptr);
    EXPECT_EQ(status, 0);
    PiePlot* object = host.lastCreatedObject();
    ASSERT_NE(object, nullptr);
    host.disposePlot(object);
    EXPECT_TRUE(host.clean());
}

TEST_F(PlotLifecycle, BoundsAreReadAndSetThroughTheChart) {
    refhost::Host host(twoSliceChart());
    // Six different values, so that two swapped fields would fail the comparison below.
    host.chart()->bounds = PlotRect{11, 22, 5, 6, 300, 200};
    int32_t status = 0;
    PiePlot* plot = create(host, &status);
    ASSERT_NE(plot, nullptr);
    const PlotMethods* methods = host.methodsOf(plot);
    ASSERT_NE(methods, nullptr);

    PlotRect before{};
    // The middle argument has no effect on the outcome: this odd value and the 0 passed further
    // down both give the chart's bounds.
    EXPECT_EQ(methods->getPlotBounds(plot, 0xDEADBEEFu, &before), 1);
    EXPECT_EQ(std::memcmp(&before, &host.chart()->bounds, sizeof(PlotRect)), 0);

    const PlotRect next{33, 44, -10, 20, 640, 480};
    EXPECT_EQ(methods->setPlotBounds(plot, &next), 1);
    PlotRect after{};
    methods->getPlotBounds(plot, 0, &after);
    EXPECT_EQ(std::memcmp(&after, &next, sizeof(PlotRect)), 0);
    EXPECT_EQ(std::memcmp(&host.chart()->bounds, &next, sizeof(PlotRect)), 0);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// A host that pulls before it sets the bounds is not stopped: the pies have
// no place and no size yet, so each is drawn at the origin with radius 0.
TEST_F(PlotLifecycle, PullingBeforeAnyBoundsGivesLabelsAtTheOriginAndNoShapes) {
    // Two series of two slices, each slice with a name label outside and a percent label inside,
    // so both placements are tried without a layout.
    refhost::ChartModel model = twoSliceChart();
    model.series.push_back({"t", {2.0, 2.0}});
    model.titleMode = 1;
    model.labels.name.shown = true;
    model.labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
    model.labels.percent.shown = true;
    model.labels.percent.placement = 1;  // inside
    struct Pulled {
        std::vector<std::string> lines;
        int64_t styleRequests = 0;
    };
    // Each run gets a new host from the same model, so the two streams differ only by the call to
    // setPlotBounds.
    auto pull = [&](bool setBounds) {
        refhost::Host host(model);
        // The log must be on before pulling, as the style requests are counted from it afterwards.
        host.setLogging(true, false);
        int32_t status = 0;
        PiePlot* plot = create(host, &status);
        Pulled pulled;
        if (plot == nullptr) return pulled;
        const PlotMethods* methods = host.methodsOf(plot);
        const PlotRect bounds{0, 0, 1000, 1000, 400, 300};
        if (setBounds) methods->setPlotBounds(plot, &bounds);
        // The cap keeps a stream that never ends from hanging the test; its last line would then
        // not be END.
        for (int pulls = 0; pulls < 1000; ++pulls) {
            DisplayRecord* record = methods->nextPlotRecord(plot);
            if (record == nullptr) break;
            const bool end = record->kind == REC_END;
            pulled.lines.push_back(refhost::printRecord(record));
            host.releaseRecord(record);
            if (end) break;
        }
        // rfind with position 0 matches only at the start of the entry, so it is a prefix test.
        for (const std::string& call : host.callLog())
            if (call.rfind("getSliceStyle", 0) == 0) ++pulled.styleRequests;
        host.disposePlot(plot);
        EXPECT_TRUE(host.clean());
        return pulled;
    };
    auto count = [](const Pulled& pulled, const std::string& prefix) {
        return std::count_if(pulled.lines.begin(), pulled.lines.end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };

    const Pulled early = pull(false), laidOut = pull(true);
    ASSERT_FALSE(early.lines.empty());
    EXPECT_EQ(early.lines.back(), "END") << "the stream ends as usual";
    EXPECT_EQ(count(early, "FILL") + count(early, "PIE") + count(early, "POLYGON"), 0);
    EXPECT_EQ(early.styleRequests, 0);
    // Two pies, each with 2 slices of 2 labels and 1 title: 2 * (2 * 2 + 1) = 10.
    EXPECT_EQ(count(early, "TEXT_BEGIN"), 10) << "4 labels and a title per pie";
    EXPECT_EQ(count(early, "TEXT_BEGIN"), count(laidOut, "TEXT_BEGIN"));
    for (const std::string& line : early.lines) {
        int left = 0, top = 0, right = 0, bottom = 0;
        // Four conversions succeed only on a TEXT_BEGIN line; other records give fewer and are
        // passed over.
        if (std::sscanf(line.c_str(), "TEXT_BEGIN box=(%d,%d,%d,%d)", &left, &top, &right, &bottom) == 4) {
            // The box has to contain the origin, with y growing upwards: top is the larger value,
            // bottom the smaller.
            EXPECT_TRUE(left <= 0 && right >= 0 && bottom <= 0 && top >= 0) << line << ": not at the origin";
        }
    }
    EXPECT_GT(count(laidOut, "PIE"), 0);
    // One request per slice, 2 pies of 2 slices, against none when the radius is 0.
    EXPECT_EQ(laidOut.styleRequests, 4);
}

TEST_F(PlotLifecycle, EveryPullAfterTheEndGivesANewEndRecord) {
    refhost::ChartModel model = twoSliceChart();
    model.series.clear();  // no pie: the first pull already ends the stream
    refhost::Host host(model);
    PiePlot* plot = createDrawing(host);
    ASSERT_NE(plot, nullptr);
    const PlotMethods* methods = host.methodsOf(plot);
    // Held together, so each must be a record of its own.
    DisplayRecord* ends[3] = {};
    for (DisplayRecord*& end : ends) {
        end = methods->nextPlotRecord(plot);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->kind, REC_END);
    }
    EXPECT_NE(ends[0], ends[1]);
    EXPECT_NE(ends[1], ends[2]);
    for (DisplayRecord* end : ends) host.releaseRecord(end);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// Many records released at once: each with what it owns (labels' texts), and
// a record given twice named as freed, as one at a time would.
TEST_F(PlotLifecycle, RecordsReleasedTogetherReleaseWhatTheyOwn) {
    refhost::ChartModel model = twoSliceChart();
    model.series.front().values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    model.categories.resize(12, "c");
    model.labels.percent.shown = true;
    model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
    refhost::Host host(model);
    PiePlot* plot = createDrawing(host);
    ASSERT_NE(plot, nullptr);
    const PlotMethods* methods = host.methodsOf(plot);
    std::vector<DisplayRecord*> records;
    bool texts = false;
    for (int pulls = 0; pulls < 10000; ++pulls) {
        DisplayRecord* record = methods->nextPlotRecord(plot);
        ASSERT_NE(record, nullptr);
        records.push_back(record);
        texts = texts || record->kind == REC_TEXT;
        if (record->kind == REC_END) break;
    }
    ASSERT_TRUE(texts);
    ASSERT_GT(records.size(), 20u);
    records.push_back(records[3]);
    host.releaseRecords(records.data(), records.size());
    host.disposePlot(plot);
    EXPECT_EQ(host.live(), refhost::Counts{});
    ASSERT_EQ(host.violations().size(), 1u);
    EXPECT_NE(host.violations()[0].find("already freed"), std::string::npos) << host.violations()[0];
}

TEST_F(PlotLifecycle, FailedEndRecordIsReportedAndRetried) {
    refhost::ChartModel model = twoSliceChart();
    model.series.clear();
    refhost::Host host(model);
    int32_t status = 0;
    PiePlot* plot = create(host, &status);
    ASSERT_NE(plot, nullptr);
    const PlotMethods* methods = host.methodsOf(plot);
    // With no pies the first record asked for is the end record, so the plan hits exactly that
    // one. It fails once, and the pull after it must succeed.
    host.setFaultPlan(refhost::FaultPlan::once(1, refhost::Slot::newRecord));
    EXPECT_EQ(methods->nextPlotRecord(plot), nullptr);
    DisplayRecord* end = methods->nextPlotRecord(plot);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->kind, REC_END);
    host.releaseRecord(end);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(PlotLifecycle, DestroyAfterAPartialPullReleasesEverything) {
    refhost::ChartModel model = twoSliceChart();
    model.series.push_back({"t", {2.0, 2.0}});
    model.labels.percent.shown = true;
    model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
    model.titleMode = 1;
    refhost::Host host(model);
    PiePlot* plot = createDrawing(host);
    ASSERT_NE(plot, nullptr);
    const PlotMethods* methods = host.methodsOf(plot);
    DisplayRecord* first = methods->nextPlotRecord(plot);
    ASSERT_NE(first, nullptr);
    host.releaseRecord(first);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// destroyPlot releases, pie by pie, the title list, then each slice's inside
// list and then its outside list; the lists are told apart by their handles.
std::vector<RecordList> releasedLists;
// The hook is a plain function and can capture nothing, so the host's own function is kept here.
// It must be set before the hook is installed, or the first release would call null.
void (DORNA_CALL* originalFreeRecordList)(RenderServices*, RecordList*) = nullptr;
void DORNA_CALL noteFreeRecordList(RenderServices* self, RecordList* list) {
    // The handle is copied before the real release, which receives a pointer to it and may change
    // it.
    releasedLists.push_back(*list);
    originalFreeRecordList(self, list);
}

TEST_F(PlotLifecycle, DestroyReleasesTitleThenInsideThenOutsideListsPieByPie) {
    refhost::ChartModel model = twoSliceChart();
    model.series.push_back({"t", {2.0, 2.0}});
    model.labels.name.shown = true;
    model.labels.name.placement = 1;
    model.labels.percent.shown = true;
    model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
    model.titleMode = 1;
    refhost::Host host(model);
    int32_t status = 0;
    PiePlot* plot = create(host, &status);
    ASSERT_NE(plot, nullptr);
    // Collected before disposal, while the pies can still be read: 2 pies of 1 title and 2 slices
    // with 2 lists each make 10 handles.
    std::vector<RecordList> expected;
    for (int32_t i = 0; i < 2; ++i) {
        const PieInfo& pie = plot->pies[i];
        expected.push_back(pie.titleList);
        for (int32_t k = 0; k < pie.sliceCount; ++k) {
            expected.push_back(pie.slices[k].insideList);
            expected.push_back(pie.slices[k].outsideList);
        }
    }
    // Null handles would all compare equal and say nothing about the order.
    for (RecordList list : expected) ASSERT_NE(list, nullptr);
    releasedLists.clear();
    originalFreeRecordList = host.services()->freeRecordList;
    // Installed just around disposal, so that releases made during creation are not noted.
    host.services()->freeRecordList = noteFreeRecordList;
    host.disposePlot(plot);
    host.services()->freeRecordList = originalFreeRecordList;
    EXPECT_EQ(releasedLists, expected);
    EXPECT_TRUE(host.clean());
}

}  // namespace
