#include "session/pango_measurer.h"

#include <cmath>
#include <string>

namespace pie_render {

namespace {

// A little below a whole unit is that unit: pango's 1/1024 steps should not
// add a unit to every label.
int32_t wholeUnitsAbove(double size) {
    const double rounded = std::ceil(size - 1.0 / 256);
    return rounded < 0 ? 0 : rounded > 1e8 ? 100000000 : static_cast<int32_t>(rounded);
}

}  // namespace

bool PangoMeasurer::measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                            int32_t* height) {
    if (frame.empty() || frame.front()->kind != REC_TEXT_BEGIN) return false;
    // A chart-wide text on every slice is laid out once.
    std::string key = frameContentKey(frame);
    const auto known = sizes_.find(key);
    if (known != sizes_.end()) {
        *width = known->second.first;
        *height = known->second.second;
        return true;
    }
    const FrameLayout layout = engine_.layOut(frame);
    *width = wholeUnitsAbove(layout.width);
    *height = wholeUnitsAbove(layout.height);
    sizes_.emplace(std::move(key), std::make_pair(*width, *height));
    return true;
}

}  // namespace pie_render
