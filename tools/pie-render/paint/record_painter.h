// Draws the plug-in's display records on a cairo context: fills by kind,
// wedges, polygons and text frames. Shapes are drawn in stream order, text
// frames after every shape, each in its box, so no later slice hides a label.
#ifndef PIE_RENDER_RECORD_PAINTER_H
#define PIE_RENDER_RECORD_PAINTER_H

#include <optional>
#include <vector>

#include <cairo.h>

#include "refhost/ref_host.h"
#include "text/text_frames.h"
#include "session/rim_walls.h"
#include "text/text_layout.h"

namespace pie_render {

// Makes the context's user space the logical one: x right, y up, in logical
// units, for a surface of surfaceHeight device units and `scale` device
// units per logical unit. The only flip of the y axis.
void useLogicalSpace(cairo_t* cr, double surfaceHeight, double scale);

class RecordPainter {
public:
    RecordPainter(cairo_t* cr, const TextEngine& text) : cr_(cr), text_(text) {}

    // Shapes are drawn as they arrive; text frames are kept, so every
    // record handed in must stay valid until finish().
    void paint(const DisplayRecord& record);
    // Draws the text frames in stream order (one left open by the stream's
    // end too), above every shape.
    void finish();
    // Paints these rim walls shaded along the curve (rim_shading.h); the
    // walls must outlive the painting.
    void shadeRims(const RimWalls* walls) { rims_ = walls; }

private:
    void paintShape(const DisplayRecord& record);

    cairo_t* cr_;
    const TextEngine& text_;
    std::optional<refhost::Fill> fill_;
    const RimWalls* rims_ = nullptr;
    TextFrames frames_;
};

}  // namespace pie_render

#endif
