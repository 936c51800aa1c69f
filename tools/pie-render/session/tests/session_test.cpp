// Pulling a chart from a plug-in whose host keeps failing it: the session
// gives up with a message, whether the failures come in a row or between
// the records a pie draws again.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "document/chart_document.h"
#include "session/chart_session.h"
#include "document/json_reader.h"
#include "session/pango_measurer.h"
#include "testing/test_support.h"

namespace {

// The reference host's callbacks, each forwarded to the real table, except
// that one slice's style request fails: `failures` times, or for ever when
// negative.
struct FailingStyle {
    static inline ChartHost* real = nullptr;
    static inline ChartHost table{};
    static inline CreatePiePlotFn create = nullptr;
    static inline int32_t failingSlice = 2;
    static inline int failures = -1;
    static inline int failed = 0;

    static PiePlot* DORNA_CALL createPlotObject(ChartHost*, const PlotMethods* methods,
                                                PlotRect* bounds, int32_t size) {
        return real->createPlotObject(real, methods, bounds, size);
    }
    static int32_t DORNA_CALL getSliceStyle(ChartHost*, ChartDesc* chart, int32_t pie,
                                            int32_t slice, SliceStyle* out) {
        if (slice == failingSlice && failures != 0) {
            if (failures > 0) --failures;
            ++failed;
            return 0;
        }
        return real->getSliceStyle(real, chart, pie, slice, out);
    }
    static int32_t DORNA_CALL getNameLabel(ChartHost*, ChartDesc* chart, int32_t pie,
                                           int32_t slice, LabelSpec* out) {
        return real->getNameLabel(real, chart, pie, slice, out);
    }
    static int32_t DORNA_CALL getPercentLabel(ChartHost*, ChartDesc* chart, int32_t pie,
                                              int32_t slice, LabelSpec* out) {
        return real->getPercentLabel(real, chart, pie, slice, out);
    }
    static int32_t DORNA_CALL getValueLabel(ChartHost*, ChartDesc* chart, int32_t pie,
                                            int32_t slice, LabelSpec* out) {
        return real->getValueLabel(real, chart, pie, slice, out);
    }
    static int32_t DORNA_CALL getExplosion(ChartHost*, ChartDesc* chart, int32_t pie,
                                           int32_t slice) {
        return real->getExplosion(real, chart, pie, slice);
    }
    static int32_t DORNA_CALL formatNumber(ChartHost*, const NumberFormat* format, double number,
                                           char* buffer, int32_t capacity) {
        return real->formatNumber(real, format, number, buffer, capacity);
    }

    static PiePlot* DORNA_CALL createPiePlot(ChartHost* host, ChartDesc* chart, int32_t* status) {
        real = host;
        table = *host;
        table.createPlotObject = createPlotObject;
        table.getSliceStyle = getSliceStyle;
        table.getNameLabel = getNameLabel;
        table.getPercentLabel = getPercentLabel;
        table.getValueLabel = getValueLabel;
        table.getExplosion = getExplosion;
        table.formatNumber = formatNumber;
        return create(&table, chart, status);
    }
};

TEST(Session, AHostThatFailsOneSliceEveryTimeEndsTheRunWithAMessage) {
    static refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    FailingStyle::create = plugin.createPiePlot();
    const pie_render::ChartDocument document = pie_render::readChartDocument(pie_render::parseDocument(
        R"({"categories": ["A", "B", "C", "D"],
            "series": [{"values": [4, 3, 2, 1]}, {"values": [1, 2, 3, 4]}]})"));
    const pie_render::TextEngine text;
    auto serve = [&](int failures) {
        FailingStyle::failures = failures;
        FailingStyle::failed = 0;
        return std::make_unique<pie_render::ChartSession>(
            document.model, FailingStyle::createPiePlot,
            std::make_unique<pie_render::PangoMeasurer>(text), pie_render::plotBounds(document.picture));
    };

    // A few failures: the pie is drawn again and the chart ends.
    auto recovered = serve(3);
    EXPECT_EQ(FailingStyle::failed, 3);
    ASSERT_FALSE(recovered->records().empty());
    EXPECT_EQ(recovered->records().back()->kind, REC_END);
    EXPECT_TRUE(recovered->close().empty());

    // Every time: the earlier slices are drawn again between the failures,
    // which never come many in a row; the run still ends, and says why.
    try {
        serve(-1);
        ADD_FAILURE() << "the session drew a chart whose slice always fails";
    } catch (const pie_render::SessionError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the plug-in failed to draw the chart (1000 failed pulls in all)");
    }
    EXPECT_EQ(FailingStyle::failed, 1000);
}

}  // namespace

namespace {

// A plug-in that breaks the boundary's rules one way at a time: the session
// refuses it with a message before anything reads what it broke (the
// sanitize build reads nothing past a block).
struct HostilePlugin {
    enum class Fault { foreignPlot, nullMethods, textPastBlock, pointsPastList, recordTooSmall, foreignRecord };
    static inline Fault fault = Fault::foreignPlot;
    static inline RenderServices* services = nullptr;
    static inline PiePlot stranger{};
    static inline DisplayRecord strangeRecord{};

    static int32_t DORNA_CALL getPlotBounds(PiePlot*, uint32_t, PlotRect*) { return 1; }
    static int32_t DORNA_CALL setPlotBounds(PiePlot*, const PlotRect*) { return 1; }
    static void DORNA_CALL destroyPlot(PiePlot*) {}
    static DisplayRecord* DORNA_CALL nextPlotRecord(PiePlot*) {
        RenderServices* s = services;
        switch (fault) {
            case Fault::textPastBlock: {
                DisplayRecord* record = s->newRecord(s, REC_TEXT);
                record->as.text.text = static_cast<char*>(s->allocMemory(s, 4));
                record->as.text.length = 4096;
                return record;
            }
            case Fault::pointsPastList: {
                DisplayRecord* record = s->newRecord(s, REC_POLYGON);
                record->as.polygon = s->newPointList(s, 3);
                record->as.polygon->count = 100000;
                return record;
            }
            case Fault::recordTooSmall: {
                DisplayRecord* record = s->newRecord(s, REC_END);
                record->kind = REC_TEXT_BEGIN;
                return record;
            }
            case Fault::foreignRecord: return &strangeRecord;
            default: return nullptr;
        }
    }
    static PiePlot* DORNA_CALL createPiePlot(ChartHost* host, ChartDesc* chart, int32_t* status) {
        services = host->services;
        *status = 1;
        if (fault == Fault::foreignPlot) return &stranger;
        PlotMethods methods{getPlotBounds, setPlotBounds, nextPlotRecord, destroyPlot};
        if (fault == Fault::nullMethods) methods.nextPlotRecord = nullptr;
        return host->createPlotObject(host, &methods, &chart->bounds, int32_t(sizeof(PiePlot)));
    }
};

TEST(Session, APlugInThatBreaksTheBoundarysRulesIsRefused) {
    const pie_render::ChartDocument document = pie_render::readChartDocument(
        pie_render::parseDocument(R"({"categories": ["A", "B"], "series": [{"values": [1, 2]}]})"));
    const pie_render::TextEngine text;
    using Fault = HostilePlugin::Fault;
    const std::pair<Fault, std::string> cases[] = {
        {Fault::foreignPlot, "a plot object the host never made"},
        {Fault::nullMethods, "its methods table has no nextPlotRecord"},
        {Fault::textPastBlock, "record 1 is a text of 4096 bytes in a block of 4"},
        {Fault::pointsPastList, "record 1 is a polygon of 100000 points in a list of 3"},
        {Fault::recordTooSmall, "record 1 is a record of kind 37 in " + std::to_string(offsetof(DisplayRecord, as)) +
                                    " bytes, less than its " +
                                    std::to_string(offsetof(DisplayRecord, as) + sizeof(TextBeginFields))},
        {Fault::foreignRecord, "record 1 is a record the host never made (or has freed)"},
    };
    for (const auto& [fault, expected] : cases) {
        HostilePlugin::fault = fault;
        try {
            pie_render::ChartSession session(document.model, HostilePlugin::createPiePlot,
                                             std::make_unique<pie_render::PangoMeasurer>(text),
                                             pie_render::plotBounds(document.picture));
            ADD_FAILURE() << "served: " << expected;
        } catch (const pie_render::SessionError& error) {
            EXPECT_EQ(std::string(error.what()), "the plug-in broke the host's rules: " + expected);
        }
    }
}

}  // namespace
