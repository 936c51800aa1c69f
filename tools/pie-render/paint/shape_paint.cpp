/*
 * Works in two steps: traceShape puts a record's outline on the context as the current path and
 * measures it, then paintFor turns the fill in force and those measurements into colours, gradient
 * geometry and an outline. Tracing must come first, since gradients are placed by the extents, or
 * by the centre and radius that only wedges supply. Nothing is painted here; the caller does that
 * from the returned ShapePaint.
 */
#include "paint/shape_paint.h"

#include <algorithm>
#include <cmath>

#include "session/host_records.h"

namespace pie_render {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool isTwoColour(int32_t kind) {
    return kind == FILL_TWO_COLOUR || (kind >= FILL_TWO_COLOUR_FIRST && kind <= FILL_TWO_COLOUR_LAST);
}

bool tracePie(cairo_t* cr, const PieFields& pie, TracedShape* shape) {
    const double cx = pie.centreX, cy = pie.centreY, r = pie.radius;
    if (r <= 0) return false;
    cairo_new_path(cr);
    // Equal start and end points mean a full circle, traced without the centre so that no spoke
    // shows in its outline.
    if (pie.startX == pie.endX && pie.startY == pie.endY) {
        cairo_arc(cr, cx, cy, r, 0, kTwoPi);
    } else {
        // Counter-clockwise from the start point to the end point; with y up
        // that is cairo's direction of increasing angle.
        const double start = std::atan2(double(pie.startY), double(pie.startX));
        double end = std::atan2(double(pie.endY), double(pie.endX));
        // Keeps the sweep positive: from (0, 1) to (0, -1) the angles are 90 and -90 degrees, so
        // the end becomes 270 and the wedge spans 180.
        if (end <= start) end += kTwoPi;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, start, end);
    }
    cairo_close_path(cr);
    shape->centreX = cx;
    shape->centreY = cy;
    shape->radius = r;
    return true;
}

bool tracePolygon(cairo_t* cr, const PointList* points, bool closed) {
    if (points == nullptr || points->count < 2) return false;
    cairo_new_path(cr);
    cairo_move_to(cr, points->points[0].x, points->points[0].y);
    for (int32_t i = 1; i < points->count; ++i)
        cairo_line_to(cr, points->points[i].x, points->points[i].y);
    if (closed) cairo_close_path(cr);
    return true;
}

// Across the shape's extents, in the direction of the fill's angle (degrees,
// counter-clockwise from +x).
void linearAcross(const TracedShape& e, int32_t angleDegrees, ShapePaint& paint) {
    const double angle = angleDegrees * kTwoPi / 360.0;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
    // Half the length of the extents projected on the direction, so the end colours fall at the
    // outermost corners: a 200 x 100 box gives 100 at 0 degrees, 50 at 90 and about 106 at 45.
    const double half = std::abs(ux) * (e.x2 - e.x1) / 2 + std::abs(uy) * (e.y2 - e.y1) / 2;
    paint.kind = ShapePaint::Kind::linear;
    paint.x1 = cx - ux * half;
    paint.y1 = cy - uy * half;
    paint.x2 = cx + ux * half;
    paint.y2 = cy + uy * half;
}

}  // namespace

bool traceShape(cairo_t* cr, const DisplayRecord& record, TracedShape* shape) {
    *shape = TracedShape{};
    bool traced = false;
    if (record.kind == REC_PIE) traced = tracePie(cr, record.as.pie, shape);
    else if (record.kind == REC_POLYGON) traced = tracePolygon(cr, record.as.polygon, true);
    else if (record.kind == kHostPolylineRecord) traced = tracePolygon(cr, record.as.polygon, false);
    // Extents are in user space and leave out the stroke's width.
    if (traced) cairo_path_extents(cr, &shape->x1, &shape->y1, &shape->x2, &shape->y2);
    return traced;
}

ShapePaint paintFor(const std::optional<refhost::Fill>& given, const TracedShape& shape, bool open) {
    ShapePaint paint = paintFor(given, shape);
    if (!open) return paint;
    // An open line is only its stroke.
    paint.kind = ShapePaint::Kind::none;
    // The width stays 0 unless the fill has an outline, so a line under a fill without one draws
    // nothing.
    paint.outlined = paint.outlineWidth > 0;
    return paint;
}

ShapePaint paintFor(const std::optional<refhost::Fill>& given, const TracedShape& shape) {
    refhost::Fill fill;
    if (given) {
        fill = *given;
    } else {
        fill.kind = FILL_SOLID;
        fill.colour1 = {128, 128, 128, 255};
    }
    ShapePaint paint;
    if (fill.kind == FILL_SOLID) {
        paint.kind = ShapePaint::Kind::solid;
        paint.colour = fill.colour1;
    } else if (fill.kind == FILL_TWO_COLOUR_FIRST) {
        // From a wedge's centre, or from the middle of a polygon's extents.
        paint.kind = ShapePaint::Kind::radial;
        paint.x1 = shape.centreX.value_or((shape.x1 + shape.x2) / 2);
        paint.y1 = shape.centreY.value_or((shape.y1 + shape.y2) / 2);
        // Without a wedge radius, half the diagonal reaches the corners: extents of 60 x 80 give
        // 50. The floor of 1 keeps a tiny shape from getting a gradient of no size.
        paint.radius = std::max(
            shape.radius.value_or(std::hypot(shape.x2 - shape.x1, shape.y2 - shape.y1) / 2), 1.0);
        paint.stops = {{0, fill.colour1}, {1, fill.colour2}};
    } else if (isTwoColour(fill.kind)) {
        // FILL_TWO_COLOUR_FIRST also passes isTwoColour, so the radial case has to be tested
        // before this one.
        linearAcross(shape, fill.gradientAngle, paint);
        paint.stops = {{0, fill.colour1}, {1, fill.colour2}};
    } else if (fill.kind == FILL_STOPS && !fill.stops.empty()) {
        linearAcross(shape, fill.gradientAngle, paint);
        const std::size_t last = fill.stops.size() - 1;
        // Colours are spaced evenly, three of them at 0, 0.5 and 1; a single one sits at 0, which
        // avoids dividing by zero.
        for (std::size_t i = 0; i <= last; ++i)
            paint.stops.push_back({last == 0 ? 0 : double(i) / double(last), fill.stops[i]});
    }
    // Applies whatever the kind, so a shape whose fill matched no case above can still be
    // outlined.
    if (fill.outline && fill.outlineWidth > 0) {
        paint.outlined = true;
        paint.outlineColour = fill.outlineColour;
        paint.outlineWidth = fill.outlineWidth;
    }
    return paint;
}

}  // namespace pie_render
