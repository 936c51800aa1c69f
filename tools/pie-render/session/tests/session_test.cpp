// Pulling a chart from a plug-in whose host keeps failing it: the session
// gives up with a message, whether the failures come in a row or between
// the records a pie draws again.
#include <gtest/gtest.h>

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
