// The shapes of the record stream, traced as cairo paths, and how each is
// filled and outlined: worked out once, so that the cairo pictures and the
// SVG writer draw the same geometry with the same gradients.
#ifndef PIE_RENDER_SHAPE_PAINT_H
#define PIE_RENDER_SHAPE_PAINT_H

#include <optional>
#include <vector>

#include <cairo.h>

#include "refhost/ref_host.h"

namespace pie_render {

// A shape traced as the current path, in the logical space (y up).
struct TracedShape {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the path's extents
    // A wedge's centre and radius: radial gradients spread from them.
    std::optional<double> centreX, centreY, radius;
};

// Traces a REC_PIE, REC_POLYGON or host polyline (host_records.h, left
// open) as the context's new path; false (and no path) for a record that
// draws nothing: another kind, a wedge without radius, a polygon of fewer
// than two points.
bool traceShape(cairo_t* cr, const DisplayRecord& record, TracedShape* shape);

struct PaintStop {
    double offset = 0;
    refhost::Rgba colour;
};

struct ShapePaint {
    enum class Kind { none, solid, linear, radial };
    Kind kind = Kind::none;
    refhost::Rgba colour;         // solid
    double x1 = 0, y1 = 0;        // linear: from here; radial: the centre
    double x2 = 0, y2 = 0;        // linear: to here
    double radius = 0;            // radial
    std::vector<PaintStop> stops; // linear and radial
    bool outlined = false;
    refhost::Rgba outlineColour;
    double outlineWidth = 0;
};

// The paint of a shape under the fill in force (grey when none came yet).
// Linear gradients run across the shape's extents in the fill's direction.
ShapePaint paintFor(const std::optional<refhost::Fill>& fill, const TracedShape& shape);
// The same for an open line when `open`: no fill, only the fill's outline.
ShapePaint paintFor(const std::optional<refhost::Fill>& fill, const TracedShape& shape, bool open);

}  // namespace pie_render

#endif
