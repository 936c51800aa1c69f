// A chart created through the loaded plug-in, with its pies placed by hand
// (no layout run), pulled record by record.
#ifndef DORNA_TESTS_DRAW_CHART_FIXTURE_H
#define DORNA_TESTS_DRAW_CHART_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/pie_info.h"
#include "refhost/ref_host.h"

namespace drawtest {

using Lines = std::vector<std::string>;

inline refhost::PluginLibrary& plugin() {
    static refhost::PluginLibrary library;
    return library;
}

inline refhost::Fill solid(uint8_t r, uint8_t g, uint8_t b) {
    refhost::Fill fill;
    fill.kind = FILL_SOLID;
    fill.colour1 = refhost::Rgba{r, g, b, 255};
    return fill;
}

// A flat chart of one series with a distinct solid fill per category.
inline refhost::ChartModel flatChart(std::vector<double> values, int32_t firstSliceAngle = 0) {
    refhost::ChartModel model;
    for (size_t i = 0; i < values.size(); ++i) {
        model.categories.push_back(std::string(1, static_cast<char>('a' + i)));
        model.palette.push_back(solid(static_cast<uint8_t>(10 * (i + 1)), 0, 0));
    }
    refhost::Series series;
    series.name = "s";
    series.values = std::move(values);
    model.series = {series};
    model.firstSliceAngle = firstSliceAngle;
    return model;
}

class Chart {
public:
    explicit Chart(refhost::ChartModel model) : host_(std::move(model)) {
        if (!plugin().loaded()) return;
        int32_t status = 0;
        plot_ = plugin().createPiePlot()(host_.chartHost(), host_.chart(), &status);
    }
    ~Chart() {
        if (plot_ != nullptr) host_.disposePlot(plot_);
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    bool created() const { return plot_ != nullptr; }
    refhost::Host& host() { return host_; }
    PiePlot* plot() { return plot_; }
    PieInfo& pie(int32_t i) { return plot_->pies[i]; }

    // The geometry a layout would write.
    void place(int32_t i, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t depth = 0) {
        PieInfo& p = pie(i);
        p.cx = cx;
        p.cy = cy;
        p.rx = rx;
        p.ry = ry;
        p.depth = depth;
    }
    void placeTitle(int32_t i, int32_t x, int32_t y) { pie(i).titlePos = PlotPoint{x, y}; }

    // One pull: the printed record ("NULL" for a failed pull), released.
    std::string pull(bool* ended = nullptr, uint32_t* serial = nullptr) {
        DisplayRecord* record = host_.methodsOf(plot_)->nextPlotRecord(plot_);
        if (ended != nullptr) *ended = record != nullptr && record->kind == REC_END;
        if (record == nullptr) return "NULL";
        if (serial != nullptr) std::memcpy(serial, record->host4, sizeof *serial);
        std::string line = refhost::printRecord(record);
        host_.releaseRecord(record);
        return line;
    }

    // Pulls through REC_END (not included), failed pulls kept as "NULL".
    Lines pullToEnd(int32_t maxPulls = 100000) {
        Lines lines;
        for (int32_t i = 0; i < maxPulls; ++i) {
            bool ended = false;
            std::string line = pull(&ended);
            if (ended) return lines;
            lines.push_back(std::move(line));
        }
        lines.push_back("NO END");
        return lines;
    }

    // Destroys and disposes of the plot; true when nothing is left live.
    bool disposeClean() {
        host_.disposePlot(plot_);
        plot_ = nullptr;
        return host_.clean();
    }

private:
    refhost::Host host_;
    PiePlot* plot_ = nullptr;
};

// Only the lines of one kind of record, in stream order.
inline Lines linesStarting(const Lines& lines, const std::string& prefix) {
    Lines kept;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    }
    return kept;
}

}  // namespace drawtest

#endif
