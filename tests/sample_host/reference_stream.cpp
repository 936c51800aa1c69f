// The reference host's record stream for one chart of the sample C host
// (examples/host/sample_chart.c), printed the same way: one line per record,
// END last. Usage: reference_stream CHART [PLUGIN]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "refhost/ref_host.h"

extern "C" {
#include "examples/host/sample_chart.h"
}

namespace {

// Alpha is fixed at 255 here, so every colour that reaches the model is fully opaque.
refhost::Rgba opaque(SampleColour c) { return refhost::Rgba{c.r, c.g, c.b, 255}; }

// Each fill gets the same second colour whatever its kind, so palette entries differ only in
// colour1.
refhost::Fill fillOf(int32_t kind, SampleColour colour) {
    refhost::Fill fill;
    fill.kind = kind;
    fill.colour1 = opaque(colour);
    fill.colour2 = opaque(sampleSecondColour);
    return fill;
}

// Placement 0 doubles as "hidden". A font height of zero or less leaves the font unset instead of
// passing on a font with that height.
refhost::Piece pieceOf(const SamplePiece& piece) {
    refhost::Piece out;
    out.shown = piece.placement != 0;
    out.placement = piece.placement;
    if (piece.fontHeight > 0) {
        refhost::Font font;
        font.height = piece.fontHeight;
        out.font = font;
    }
    return out;
}

// The sample chart as the reference host's model, answering every callback
// as the sample host does.
refhost::ChartModel modelOf(const SampleChart& chart) {
    refhost::ChartModel model;
    model.chartKind = chart.chartKind;
    model.elevation = chart.elevation;
    model.depthPercent = chart.depthPercent;
    model.holePercent = chart.holePercent;
    model.firstSliceAngle = chart.firstSliceAngle;
    model.titleMode = chart.titleMode;
    model.otherAfter = chart.otherAfter;
    for (int32_t k = 0; k < chart.categoryCount; ++k) model.categories.push_back(chart.categories[k]);
    for (int32_t pie = 0; pie < chart.seriesCount; ++pie) {
        const SampleSeries& from = chart.series[pie];
        refhost::Series series;
        series.name = from.name;
        // Values and order are both read for categoryCount entries, so each series' arrays must be
        // at least that long. Only explosions may be null, and then the series adds nothing to the
        // explosion map.
        series.values.assign(from.values, from.values + chart.categoryCount);
        series.order = std::vector<int32_t>(from.order, from.order + chart.categoryCount);
        series.otherAfter = from.otherAfter;
        model.series.push_back(series);
        for (int32_t k = 0; from.explosions != nullptr && k < chart.categoryCount; ++k)
            model.explosions[{pie, k}] = from.explosions[k];
    }
    for (const SampleColour& colour : samplePalette) model.palette.push_back(fillOf(chart.fillKind, colour));
    model.otherFill = fillOf(chart.fillKind, sampleOtherColour);
    model.labels.name = pieceOf(chart.name);
    model.labels.value = pieceOf(chart.value);
    refhost::NumberStyle whole;  // the sample host's formatNumber
    whole.decimals = 0;
    whole.thousands = true;
    // Set after pieceOf has filled labels.value, because that assignment replaces the whole piece
    // and would wipe an earlier format.
    model.labels.value.hostFormat = whole;
    model.labels.percent = pieceOf(chart.percent);
    model.titleFont.height = chart.titleFontHeight;
    return model;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi turns text that is not a number into 0, so such an argument selects the first chart. An
    // index out of range exits with 2, which keeps it apart from the 1 of a failed load or run.
    const int chart = argc > 1 ? std::atoi(argv[1]) : 0;
    if (chart < 0 || chart >= sampleChartCount) return 2;
    refhost::PluginLibrary plugin(argc > 2 ? argv[2] : refhost::PluginLibrary::defaultPath());
    if (!plugin.loaded()) {
        std::fprintf(stderr, "reference_stream: %s\n", plugin.error().c_str());
        return 1;
    }
    const SampleChart& sample = sampleCharts[chart];
    refhost::Host host(modelOf(sample));
    refhost::RunOptions options;
    options.bounds = PlotRect{0, 0, 0, 0, sample.width, sample.height};
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot(), options);
    // Lines are printed even when the run stopped early, so the partial stream can still be
    // compared. END appears only after a complete run, and exit code 0 also needs the plot to have
    // been created and the host to end clean.
    for (const std::string& line : run.lines) std::printf("%s\n", line.c_str());
    if (run.reachedEnd) std::printf("END\n");
    return run.created && run.reachedEnd && host.clean() ? 0 : 1;
}
