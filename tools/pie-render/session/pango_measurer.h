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
    // Every kHeadroomEvery frames the text engine's room is made sure of
    // first (memory_headroom.h): the plug-in's records grow as it asks.
    bool measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                 int32_t* height) override;

private:
    static constexpr unsigned kHeadroomEvery = 64;
    const TextEngine& engine_;
    unsigned measured_ = 0;
};

}  // namespace pie_render

#endif
