// The host's text measuring, answered with the same pango layout that draws
// the frame later.
#ifndef PIE_RENDER_PANGO_MEASURER_H
#define PIE_RENDER_PANGO_MEASURER_H

#include <string>
#include <unordered_map>
#include <utility>

#include "refhost/ref_host.h"
#include "text/text_layout.h"

namespace pie_render {

class PangoMeasurer : public refhost::Measurer {
public:
    explicit PangoMeasurer(const TextEngine& engine) : engine_(engine) {}
    // The frame's width and height rounded up to whole units; frames of
    // the same fonts and texts are measured once.
    bool measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                 int32_t* height) override;

private:
    const TextEngine& engine_;
    std::unordered_map<std::string, std::pair<int32_t, int32_t>> sizes_;
};

}  // namespace pie_render

#endif
