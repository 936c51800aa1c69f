#include "session/pango_measurer.h"

#include "document/memory_headroom.h"

namespace pie_render {

bool PangoMeasurer::measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                            int32_t* height) {
    if (frame.empty() || frame.front()->kind != REC_TEXT_BEGIN) return false;
    if (measured_ % kHeadroomEvery == 0)
        requireHeadroom(measured_ == 0 ? kFirstLayoutHeadroom : kLibraryHeadroom, "measuring the labels");
    ++measured_;
    const TextSize size = engine_.measure(frame);
    *width = size.width;
    *height = size.height;
    return true;
}

}  // namespace pie_render
