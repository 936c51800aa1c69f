#include "engine/chart_cost.h"

#include <algorithm>

#include "document/memory_headroom.h"
#include "document/picture_size.h"

namespace pie_render {

namespace {

constexpr uint64_t kSliceBytes = 1200;
constexpr uint64_t kLabelBytes = 1700;
constexpr uint64_t kSvgSliceBytes = 300;
constexpr uint64_t kPngPixelBytes = 8;

uint64_t sliceCount(const ChartDocument& document) {
    uint64_t slices = 0;
    for (const refhost::Series& series : document.model.series) slices += series.values.size();
    return slices;
}

bool anyShown(const refhost::Labels& labels) {
    return labels.name.shown || labels.value.shown || labels.percent.shown;
}

// Every slice counts as labelled when any label may be shown: a slice's own
// labels may differ from the chart's.
bool labelled(const refhost::ChartModel& model) {
    if (anyShown(model.labels)) return true;
    for (const auto& own : model.sliceLabels)
        if (anyShown(own.second)) return true;
    return std::any_of(model.labelVariants.begin(), model.labelVariants.end(), anyShown);
}

}  // namespace

uint64_t pictureCost(PictureFormat format, int width, int height) {
    if (format != PictureFormat::png) return 0;
    return uint64_t(std::max(width, 1)) * uint64_t(std::max(height, 1)) * kPngPixelBytes;
}

ChartCost expectedCost(const ChartDocument& document, std::optional<PictureFormat> format) {
    const uint64_t slices = sliceCount(document);
    ChartCost cost;
    cost.slices = slices * kSliceBytes;
    cost.labels = labelled(document.model) ? slices * kLabelBytes : 0;
    if (format == PictureFormat::png)
        cost.picture = pictureCost(*format, deviceWidth(document.picture), deviceHeight(document.picture));
    if (format == PictureFormat::svg) cost.picture = slices * kSvgSliceBytes;
    return cost;
}

std::string ChartCost::described(const ChartDocument& document, std::optional<PictureFormat> format) const {
    const uint64_t count = sliceCount(document);
    std::string text = std::to_string(count) + " slices (" + megabytes(slices) + ")";
    if (labels > 0) text += ", " + std::to_string(count) + " labelled (" + megabytes(labels) + ")";
    if (format == PictureFormat::png)
        text += ", " + std::to_string(deviceWidth(document.picture)) + " x " +
                std::to_string(deviceHeight(document.picture)) + " pixels (" + megabytes(picture) + ")";
    else if (format == PictureFormat::svg)
        text += ", the SVG's text (" + megabytes(picture) + ")";
    return text;
}

}  // namespace pie_render
