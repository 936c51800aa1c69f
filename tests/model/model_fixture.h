// Helpers for the model's tests: creating plots through the loaded plug-in,
// a hand-made plot around a reference host for calling the model's functions
// directly, and short descriptions of record lists.
#ifndef DORNA_TESTS_MODEL_MODEL_FIXTURE_H
#define DORNA_TESTS_MODEL_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/pie_info.h"
#include "refhost/ref_host.h"

namespace modeltest {

// Each record of a list, first to last: "BEGIN", "FONT h=12", "TEXT 12.5%",
// "BREAK", "END" (any other kind: "KIND n"). Walks the list with recordAt.
std::vector<std::string> describeList(RenderServices* services, RecordList list);

// The lines of the call log that start with one of the prefixes.
std::vector<std::string> logLines(const refhost::Host& host,
                                  const std::vector<std::string>& prefixes);

// A measurer that gives every frame the same extent.
class BoxMeasurer : public refhost::Measurer {
public:
    BoxMeasurer(int32_t width, int32_t height) : width_(width), height_(height) {}
    bool measure(const std::vector<const DisplayRecord*>&, int32_t* width,
                 int32_t* height) override {
        *width = width_;
        *height = height_;
        return true;
    }

private:
    int32_t width_;
    int32_t height_;
};

refhost::Piece shownPiece(int32_t placement);

// A chart of one series over the categories, values and order given.
refhost::ChartModel oneSeries(std::vector<double> values,
                              std::vector<int32_t> order = {});

// Tests that create plots through the plug-in as a host loads it.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.error(); }

    PiePlot* create(refhost::Host& host, int32_t* status = nullptr);
    // A creation the chart must refuse: null, status 0, and the object the
    // host made releases to nothing.
    void expectRefused(refhost::Host& host);

    refhost::PluginLibrary plugin;
};

// A plot object laid out by hand around a reference host, for calling the
// model's functions directly.
class UnitPlot {
public:
    explicit UnitPlot(refhost::ChartModel model = {});
    UnitPlot(const UnitPlot&) = delete;
    UnitPlot& operator=(const UnitPlot&) = delete;

    PiePlot* plot() { return &plot_; }
    RenderServices* services() { return host.services(); }

    DisplayRecord* record(int32_t kind);
    DisplayRecord* font(int32_t height);
    DisplayRecord* text(const std::string& bytes);
    RecordList list(const std::vector<DisplayRecord*>& records);
    void release(RecordList* list);
    std::vector<std::string> describe(RecordList list) { return describeList(services(), list); }

    refhost::Host host;

private:
    PiePlot plot_{};
};

std::string printCounts(const refhost::Counts& counts);

}  // namespace modeltest

#endif
