// Pies sized by their totals ("sizeBy"): while the largest total is at most
// 5 times the smallest, sizes keep the totals' ratio; past that the plug-in
// compresses the scale to factors 1 + 5 (total - min) / (max - min), 1 to 6.
// Both --check and the drawing say so.
#ifndef PIE_RENDER_SIZE_SCALE_H
#define PIE_RENDER_SIZE_SCALE_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace pie_render {

struct CompressedSizes {
    const char* what = "radii";  // what follows the factors: "areas", "radii", "depths"
    std::size_t smallest = 0, largest = 0;  // the pies of the smallest and largest total
    double min = 0, max = 0;
    std::vector<double> factors;  // by pie
};

// The compression the plug-in applies to this chart, or nothing when its
// sizes keep the totals' ratio (or do not follow totals at all). Found as
// the plug-in finds it: min and max start at the first total, min then
// takes only totals above 0.
std::optional<CompressedSizes> compressedSizes(const refhost::ChartModel& model);

// "sizeBy: the totals run from 10 (pie 0 \"North\") to 400 (pie 2), 40 to
// 1: ..." for a warning.
std::string compressionWarning(const refhost::ChartModel& model, const CompressedSizes& sizes);

}  // namespace pie_render

#endif
