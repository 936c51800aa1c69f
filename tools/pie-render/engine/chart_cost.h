// What drawing a chart is expected to take in memory, from its document
// alone, before it is served: what the batch's budget counts and what a run
// makes sure of before the text engine and cairo start. Measured on the
// reference host (README, "What the limits cost"): about 1.1 KB a slice
// served, 1.6 KB more for a slice labelled, a PNG about 7 bytes a pixel, an
// SVG's text about 300 bytes a slice; counted a little above.
#ifndef PIE_RENDER_CHART_COST_H
#define PIE_RENDER_CHART_COST_H

#include <cstdint>
#include <optional>
#include <string>

#include "document/chart_document.h"
#include "paint/picture_file.h"

namespace pie_render {

struct ChartCost {
    uint64_t slices = 0;   // the plug-in's records and the host's knowledge of each slice
    uint64_t labels = 0;   // labelled slices' frames and layout
    uint64_t picture = 0;  // a PNG's pixels, an SVG's text
    uint64_t total() const { return slices + labels + picture; }
    // "1000000 slices (1200 MiB), 1000000 labels (1700 MiB), 4000 x 3000 pixels (92 MiB)"
    std::string described(const ChartDocument& document, std::optional<PictureFormat> format) const;
};

// A picture in `format` (none: the check or the record list, which keep no
// picture).
ChartCost expectedCost(const ChartDocument& document, std::optional<PictureFormat> format);

// A PNG's pixel buffer, its drawing masks and encoder: 8 bytes a pixel;
// SVG and PDF keep no pixels.
uint64_t pictureCost(PictureFormat format, int width, int height);

}  // namespace pie_render

#endif
