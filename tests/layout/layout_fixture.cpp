/*
 * Feeds hand-written pie inputs to the layout and reads back the geometry it leaves. A FixturePlot
 * splits each spec in two: the explosion goes into the host's chart model, the rest into a
 * PieInfo, and the plot then points at both. setBounds runs the layout in place on those pies, so
 * geometry and describe show the state after the latest run.
 */
#include "layout_fixture.h"

#include <sstream>

#include "plugin/plot_methods.h"

namespace layouttest {

namespace {

// One series for each spec, in the same order, so that series i and pies[i] stand for the same pie
// when getExplosion is asked by index.
refhost::ChartModel modelFor(const std::vector<PieSpec>& specs) {
    refhost::ChartModel model;
    model.categories = {"a"};
    for (size_t i = 0; i < specs.size(); ++i) {
        refhost::Series series;
        series.name = "s" + std::to_string(i);
        series.values = {1.0};
        series.explosionAllowance = specs[i].explosion;
        model.series.push_back(series);
    }
    return model;
}

// Titles are never read by the layout, only tested for presence.
RecordList someTitle() {
    // Static, so the address is non-null and stays valid after the return.
    static char title;
    return reinterpret_cast<RecordList>(&title);
}

PieInfo pieFrom(const PieSpec& spec) {
    PieInfo pie{};
    pie.radiusScale = spec.radiusScale;
    pie.yScale = spec.yScale;
    pie.depthScale = spec.depthScale;
    pie.titleList = spec.titled ? someTitle() : nullptr;
    pie.titlePos = kUnsetTitle;
    pie.titleWidth = spec.titleWidth;
    pie.titleHeightAbove = spec.titleHeightAbove;
    pie.titleHeightBelow = spec.titleHeightBelow;
    pie.maxOutsideW = spec.maxOutsideW;
    pie.maxOutsideH = spec.maxOutsideH;
    return pie;
}

}  // namespace

FixturePlot::FixturePlot(const std::vector<PieSpec>& specs, int32_t sizeMode)
    : host(modelFor(specs)) {
    host.chart()->sizeMode = sizeMode;
    for (const PieSpec& spec : specs) pies.push_back(pieFrom(spec));
    plot.services = host.services();
    plot.host = host.chartHost();
    plot.chart = host.chart();
    // Taken after the loop, because push_back may move the array. pies must not grow later either,
    // or the plot would point at freed memory.
    plot.pies = pies.data();
}

void FixturePlot::setBounds(const PlotRect& rect) { dorna::setPlotBounds(&plot, &rect); }

std::vector<PieGeometry> FixturePlot::geometry() const {
    std::vector<PieGeometry> out;
    for (const PieInfo& p : pies) out.push_back({p.cx, p.cy, p.rx, p.ry, p.depth, p.titlePos});
    return out;
}

std::string FixturePlot::describe() const { return layouttest::describe(geometry()); }

std::string describe(const std::vector<PieGeometry>& layout) {
    std::ostringstream out;
    for (size_t i = 0; i < layout.size(); ++i) {
        const PieGeometry& g = layout[i];
        out << "  pie " << i << ": centre (" << g.cx << ", " << g.cy << ") radii " << g.rx << " x "
            << g.ry << " depth " << g.depth << " title ";
        if (g.title.x == kUnsetTitle.x && g.title.y == kUnsetTitle.y) {
            out << "untouched";
        } else {
            out << "(" << g.title.x << ", " << g.title.y << ")";
        }
        out << "\n";
    }
    return out.str();
}

PlotRect rectOf(int32_t left, int32_t bottom, int32_t width, int32_t height) {
    return PlotRect{0, 0, left, bottom, width, height};
}

}  // namespace layouttest
