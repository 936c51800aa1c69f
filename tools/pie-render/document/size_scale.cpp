#include "document/size_scale.h"

#include "document/document_parts.h"
#include "document/pie_name.h"

namespace pie_render {

std::optional<CompressedSizes> compressedSizes(const refhost::ChartModel& model) {
    static const std::pair<int32_t, const char*> modes[] = {{SIZE_MODE_AREA, "areas"},
                                                            {SIZE_MODE_DEPTH, "depths"}};
    if (model.sizeMode == SIZE_MODE_NONE || model.series.empty()) return std::nullopt;
    CompressedSizes sizes;
    // Any other mode keeps the struct's default word, "radii".
    for (const auto& [mode, words] : modes)
        if (model.sizeMode == mode) sizes.what = words;
    std::vector<double> totals;
    for (const refhost::Series& series : model.series) {
        double sum = 0;
        for (double value : series.values) sum += value;
        totals.push_back(series.total.value_or(sum));
    }
    for (std::size_t k = 1; k < totals.size(); ++k) {
        // A later total of 0 is passed over, but a first total of 0 stays the smallest, as nothing
        // above 0 is below it; the zero test further down then returns nothing.
        if (totals[k] < totals[sizes.smallest] && totals[k] > 0) sizes.smallest = k;
        if (totals[k] > totals[sizes.largest]) sizes.largest = k;
    }
    sizes.min = totals[sizes.smallest];
    sizes.max = totals[sizes.largest];
    // The zero tests guard the division, and a ratio of exactly 5 still counts as uncompressed.
    if (sizes.min == 0 || sizes.max == 0 || !(sizes.max / sizes.min > 5.0)) return std::nullopt;
    // Totals of 10, 60 and 110 give the factors 1, 3.5 and 6.
    for (double total : totals) sizes.factors.push_back((total - sizes.min) * 5.0 / (sizes.max - sizes.min) + 1.0);
    return sizes;
}

std::string compressionWarning(const refhost::ChartModel& model, const CompressedSizes& sizes) {
    const auto called = [&](std::size_t pie) { return pieCalled(pie, model.series[pie].name); };
    return "sizeBy: the totals run from " + messageNumber(sizes.min, 6) + " (" + called(sizes.smallest) + ") to " +
           messageNumber(sizes.max, 6) + " (" + called(sizes.largest) + "), " + messageNumber(sizes.max / sizes.min, 6) +
           " to 1, more than 5 to 1: the plug-in compresses the scale, so the pies' " + sizes.what +
           " run from 1 to 6 times the smallest's, not in the totals' ratio";
}

}  // namespace pie_render
