#include "session/pango_measurer.h"

namespace pie_render {

bool PangoMeasurer::measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                            int32_t* height) {
    if (frame.empty() || frame.front()->kind != REC_TEXT_BEGIN) return false;
    const TextSize size = engine_.measure(frame);
    *width = size.width;
    *height = size.height;
    return true;
}

}  // namespace pie_render
