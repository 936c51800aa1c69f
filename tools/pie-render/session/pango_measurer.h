// The host's text measuring, answered with the same pango layout that draws
// the frame later.
#ifndef PIE_RENDER_PANGO_MEASURER_H
#define PIE_RENDER_PANGO_MEASURER_H

#include "refhost/ref_host.h"
#include "text/text_layout.h"

namespace pie_render {

class PangoMeasurer : public refhost::Measurer {
public:
    explicit PangoMeasurer(const TextEngine& engine) : engine_(engine) {}
    // The frame's width and height rounded up to whole units, by the
    // engine's sizes of this chart (a text on every slice is laid out once).
    bool measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                 int32_t* height) override;

private:
    const TextEngine& engine_;
};

}  // namespace pie_render

#endif
