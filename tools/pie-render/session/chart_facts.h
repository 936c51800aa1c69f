// The host's knowledge of a chart (host_knowledge.h) in the words a reader
// uses: series and category names, values, shares, the categories an other
// slice gathers. Shared by --check and the SVG's descriptions.
#ifndef PIE_RENDER_CHART_FACTS_H
#define PIE_RENDER_CHART_FACTS_H

#include <string>
#include <vector>

#include "session/host_knowledge.h"

namespace pie_render {

// Numbers as a reader wants them: the value as stated ("1200", "0.25",
// every significant digit up to 15, never an exponent), the share with one
// decimal ("64.2%"); never "-0".
std::string formatValue(double value);
std::string formatPercent(double fraction);

// The slots as a reader meets them going round from the first slice angle:
// counter-clockwise, or for a chart drawn clockwise the shown slices in
// reverse (largest first when sorted), the other slice still last.
std::vector<int32_t> readingOrder(const PieFacts& pie, bool clockwise);

// "pie 0 \"2024\"", or "pie 0" for a series without a name.
std::string pieName(const PieFacts& pie);
// "Rent", or "Other (Limes, Dates)" for an other slice.
std::string sliceName(const SliceFacts& slice);
// Each slice's share by slot in `format`, as its percent label writes it
// (rounded with the pie's others when the format sums to 100).
std::vector<std::string> pieShareTexts(const PieFacts& pie, const refhost::NumberStyle& format);
// "2024: Rent, 1200 (64.2%)"; a pie without a name is "Pie 1".
// The same from the slice's name and share text, when they are already written.
std::string describeSlice(const PieFacts& pie, const std::string& name, const std::string& share);
void appendSliceDescription(std::string& out, const PieFacts& pie, const std::string& name,
                            const std::string& share);

}  // namespace pie_render

#endif
