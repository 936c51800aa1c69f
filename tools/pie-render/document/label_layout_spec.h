// How a chart document asks for its outside labels to be laid out: spread
// apart with leader lines, or left where the plug-in placed them.
#ifndef PIE_RENDER_LABEL_LAYOUT_SPEC_H
#define PIE_RENDER_LABEL_LAYOUT_SPEC_H

#include <cstdint>

#include "document/json_reader.h"
#include "refhost/ref_host.h"

namespace pie_render {

struct LabelLayoutSpec {
    bool spread = true;                        // "labelLayout": "spread"; false for "placed"
    refhost::Rgba leaderColour{0x80, 0x80, 0x80, 255};
    int32_t leaderWidth = 10;                  // logical units: one pixel
    bool bestFit = true;                       // "insideLabels": "bestFit"; false for "asPlaced"
};
// "labelLayout", "leaderLine": {"colour", "width"} and "insideLabels" of the
// document's root.
LabelLayoutSpec readLabelLayout(const JsonCursor& root);

}  // namespace pie_render

#endif
