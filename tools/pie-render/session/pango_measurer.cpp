#include "session/pango_measurer.h"

#include <cmath>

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
    const FrameLayout layout = engine_.layOut(frame);
    *width = wholeUnitsAbove(layout.width);
    *height = wholeUnitsAbove(layout.height);
    return true;
}

}  // namespace pie_render
