// Draws the plug-in's display records on a cairo context: fills by kind,
// wedges, polygons and text frames.
#ifndef PIE_RENDER_RECORD_PAINTER_H
#define PIE_RENDER_RECORD_PAINTER_H

#include <optional>
#include <vector>

#include <cairo.h>

#include "refhost/ref_host.h"
#include "text_layout.h"

namespace pie_render {

// Makes the context's user space the logical one: x right, y up, in logical
// units, for a surface of surfaceHeight device units and `scale` device
// units per logical unit. The only flip of the y axis.
void useLogicalSpace(cairo_t* cr, double surfaceHeight, double scale);

class RecordPainter {
public:
    RecordPainter(cairo_t* cr, const TextEngine& text) : cr_(cr), text_(text) {}

    // Records are drawn in stream order; a text frame is drawn when its
    // REC_TEXT_END arrives, so its records must stay valid until then.
    void paint(const DisplayRecord& record);
    // Draws a frame left open by the stream's end.
    void finish();

private:
    void paintShape(const DisplayRecord& record);
    void drawFrame();

    cairo_t* cr_;
    const TextEngine& text_;
    std::optional<refhost::Fill> fill_;
    std::vector<const DisplayRecord*> frame_;
};

}  // namespace pie_render

#endif
