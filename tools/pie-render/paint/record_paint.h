// How each of a chart's records is painted, decided once for every back-end:
// the fill in force, a shape's fill and outline under it (colours with their
// transparency), the rim walls shaded when the document asks, and text
// frames kept to be drawn above every shape. The cairo painter and the SVG
// writer only emit what this says.
#ifndef PIE_RENDER_RECORD_PAINT_H
#define PIE_RENDER_RECORD_PAINT_H

#include <optional>
#include <vector>

#include <cairo.h>

#include "document/chart_document.h"
#include "paint/shape_paint.h"
#include "session/chart_facts.h"
#include "session/rim_walls.h"
#include "text/text_frames.h"

namespace pie_render {

// The document's rules for painting its records, worked out once a chart:
// with "rimShading", the rim walls the plug-in drew (none without).
struct PaintRules {
    RimWalls shadedRims;
};
// `piesOf()` gives the chart's facts (gatherFacts); it is called only when
// a rule needs them, as a run may have to gather them again.
template <class PiesOf>
PaintRules paintRules(const ChartDocument& document, const std::vector<const DisplayRecord*>& records,
                      PiesOf piesOf) {
    PaintRules rules;
    if (document.rimShading) rules.shadedRims = rimWalls(piesOf(), records);
    return rules;
}

// One record as the painting takes it.
struct PaintStep {
    // A fill or a shape: a record of the drawing, which a back-end may group.
    bool drawing = false;
    // A shape that draws something: traced as the context's current path,
    // to be painted so.
    std::optional<ShapePaint> shape;
};

// The records of one painting, in stream order, under the rules (which
// must outlive it).
class RecordPaint {
public:
    explicit RecordPaint(const PaintRules& rules) : rules_(rules) {}

    // A text frame's records are kept, every one handed in staying valid
    // until the frames are cleared; a fill is put in force; a shape is
    // traced on `cr`.
    PaintStep take(cairo_t* cr, const DisplayRecord& record);
    // The text frames taken, in stream order (one left open by the stream's
    // end too).
    const std::vector<TextFrames::Frame>& frames() const { return frames_.all(); }
    void clearFrames() { frames_.clear(); }

private:
    const PaintRules& rules_;
    std::optional<refhost::Fill> fill_;
    TextFrames frames_;
};

}  // namespace pie_render

#endif
