/*
 * Derives a benchmark chart from its spec and from small formulas over slice and pie indices, so
 * that equal specs give equal charts. The single figures are separate functions because the
 * minimal host fills its own tables from them, while referenceModel gathers them into the
 * reference host's model. A change to a figure here therefore reaches both hosts.
 */
#include "bench/chart_spec.h"

namespace bench {

const char* shapeName(Shape shape) {
    switch (shape) {
        case Shape::flat: return "flat";
        case Shape::solid: return "3d";
        case Shape::ring: return "doughnut";
        case Shape::solidRing: return "3d-doughnut";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

int32_t chartKindOf(Shape shape) {
    return shape == Shape::solid || shape == Shape::solidRing ? CHART_KIND_3D : 0;
}

int32_t holePercentOf(Shape shape) {
    return shape == Shape::ring || shape == Shape::solidRing ? 50 : 0;
}

// Categories 0 to 4 give 1 to 5 and category 5 starts again at 1, so ten slices add up to 30.
double sliceValue(int32_t category) { return 1.0 + category % 5; }

// Slots 0, 7, 14 and so on give 10, which is as much as kExplosionAllowance grants.
int32_t sliceExplosion(int32_t slot) { return slot % 7 == 0 ? 10 : 0; }

std::string categoryName(int32_t category) { return "c" + std::to_string(category); }

std::string pieName(int32_t pie) { return "Pie " + std::to_string(pie); }

int32_t seriesTitleMode(const ChartSpec& spec) { return spec.labels ? kTitleModeAbove : 0; }

std::vector<refhost::Fill> palette() {
    std::vector<refhost::Fill> fills;
    const refhost::Rgba colours[] = {{79, 129, 189, 255}, {192, 80, 77, 255},
                                     {155, 187, 89, 255}, {128, 100, 162, 255},
                                     {75, 172, 198, 255}, {247, 150, 70, 255},
                                     {44, 77, 117, 255},  {119, 44, 42, 255}};
    for (const refhost::Rgba& c : colours) {
        refhost::Fill fill;
        fill.colour1 = c;
        fills.push_back(fill);
    }
    // One two-colour gradient, so side faces shade both colours.
    fills[3].kind = FILL_TWO_COLOUR;
    // Entry 3 is used by slices 3, 11, 19 and so on in the minimal host, which takes the slice
    // index modulo 8.
    fills[3].colour2 = {255, 255, 255, 255};
    return fills;
}

refhost::Font labelFont() {
    refhost::Font font;
    font.height = 12;
    return font;
}

refhost::Font titleFont() {
    refhost::Font font;
    font.height = 16;
    font.weight = 700;
    return font;
}

PlotRect chartBounds() { return PlotRect{0, 0, 0, 0, 8000, 6000}; }

refhost::ChartModel referenceModel(const ChartSpec& spec) {
    refhost::ChartModel model;
    model.chartKind = chartKindOf(spec.shape);
    model.elevation = kElevation;
    model.depthPercent = kDepthPercent;
    model.holePercent = holePercentOf(spec.shape);
    model.firstSliceAngle = kFirstSliceAngle;
    model.titleMode = seriesTitleMode(spec);
    model.palette = palette();
    model.titleFont = titleFont();
    for (int32_t k = 0; k < spec.slices; ++k) model.categories.push_back(categoryName(k));
    std::vector<double> values;
    for (int32_t k = 0; k < spec.slices; ++k) values.push_back(sliceValue(k));
    for (int32_t i = 0; i < spec.pies; ++i) {
        refhost::Series series;
        series.name = pieName(i);
        series.values = values;
        series.explosionAllowance = kExplosionAllowance;
        // Without overrun the total keeps the model's own default.
        if (spec.overrun) series.total = 0.0;
        model.series.push_back(series);
        for (int32_t k = 0; k < spec.slices; ++k) {
            // Only exploded slices get an entry, keyed by pie and slice: a pie of 10 slices has
            // two, for slices 0 and 7.
            if (sliceExplosion(k) != 0) model.explosions[{i, k}] = sliceExplosion(k);
        }
    }
    if (spec.labels) {
        model.labels.name.shown = true;
        model.labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
        model.labels.percent.shown = true;
        model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
        model.labels.percent.font = labelFont();
        model.labels.value.shown = true;
        model.labels.value.placement = 1;  // inside
        model.labels.value.font = labelFont();
        model.labels.value.hostFormat = refhost::NumberStyle{};
    }
    return model;
}

}  // namespace bench
