// Draws the plug-in's display records on a cairo context, as RecordPaint
// (record_paint.h) says: shapes in stream order, text frames after every
// shape, each in its box, so no later slice hides a label.
#ifndef PIE_RENDER_RECORD_PAINTER_H
#define PIE_RENDER_RECORD_PAINTER_H

#include <cairo.h>

#include "paint/record_paint.h"
#include "text/text_layout.h"

namespace pie_render {

// Makes the context's user space the logical one: x right, y up, in logical
// units, for a surface of surfaceHeight device units and `scale` device
// units per logical unit. The only flip of the y axis.
void useLogicalSpace(cairo_t* cr, double surfaceHeight, double scale);

class RecordPainter {
public:
    // The rules must outlive the painter.
    RecordPainter(cairo_t* cr, const TextEngine& text, const PaintRules& rules)
        : cr_(cr), text_(text), paint_(rules) {}

    // Shapes are drawn as they arrive; text frames are kept, so every
    // record handed in must stay valid until finish().
    void paint(const DisplayRecord& record);
    // Draws the text frames in stream order (one left open by the stream's
    // end too), above every shape.
    void finish();

private:
    void emitShape(const ShapePaint& paint);

    cairo_t* cr_;
    const TextEngine& text_;
    RecordPaint paint_;
};

}  // namespace pie_render

#endif
