/*
 * Replays display records onto a cairo context. paint keeps state between calls: a fill record
 * sets the fill for the shapes after it, and a text-begin record opens a frame that collects
 * records until its end record, when drawFrame lays them out and draws them together. Wedges and
 * polygons only build a path, which paintPath fills and outlines. finish must follow the last
 * record so that an unclosed frame is drawn too.
 */
#include "record_painter.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

namespace {

constexpr double kTwoPi = 6.283185307179586;

void setColour(cairo_t* cr, const refhost::Rgba& c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void addStop(cairo_pattern_t* pattern, double offset, const refhost::Rgba& c) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      c.a / 255.0);
}

struct Extents {
    double x1, y1, x2, y2;
};

// A linear gradient across the shape's extents, in the direction of the
// fill's angle (degrees, counter-clockwise from +x).
cairo_pattern_t* linearAcross(const Extents& e, int32_t angleDegrees) {
    const double angle = angleDegrees * kTwoPi / 360.0;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
    // Half the box's projection on the gradient's direction, so that the end stops land level with
    // the outermost corners. A box of 100 x 40 gives 50 at 0 degrees, 20 at 90 and about 49.5 at
    // 45.
    const double half = std::abs(ux) * (e.x2 - e.x1) / 2 + std::abs(uy) * (e.y2 - e.y1) / 2;
    return cairo_pattern_create_linear(cx - ux * half, cy - uy * half, cx + ux * half,
                                       cy + uy * half);
}

bool isTwoColour(int32_t kind) {
    return kind == FILL_TWO_COLOUR || (kind >= FILL_TWO_COLOUR_FIRST && kind <= FILL_TWO_COLOUR_LAST);
}

}  // namespace

void useLogicalSpace(cairo_t* cr, double surfaceHeight, double scale) {
    cairo_matrix_t matrix;
    // Device y becomes surfaceHeight - scale * y: with a height of 200 and a scale of 0.5, logical
    // y 0 lands on 200 and y 400 on 0.
    cairo_matrix_init(&matrix, scale, 0, 0, -scale, 0, surfaceHeight);
    cairo_set_matrix(cr, &matrix);
}

void RecordPainter::paint(const DisplayRecord& record) {
    // A non-empty frame_ means a frame is open. Records then go to it whatever their kind, so a
    // fill inside a frame leaves fill_ alone.
    if (!frame_.empty()) {
        frame_.push_back(&record);
        if (record.kind == REC_TEXT_END) drawFrame();
        return;
    }
    switch (record.kind) {
        case REC_FILL: fill_ = refhost::decodeFill(record.as.fill); break;
        case REC_PIE: paintPie(record.as.pie); break;
        case REC_POLYGON: paintPolygon(record.as.polygon); break;
        case REC_TEXT_BEGIN: frame_.push_back(&record); break;
        default: break;  // REC_END, and pieces outside a frame, draw nothing
    }
}

void RecordPainter::finish() {
    if (!frame_.empty()) drawFrame();
}

void RecordPainter::paintPie(const PieFields& pie) {
    const double cx = pie.centreX, cy = pie.centreY, r = pie.radius;
    if (r <= 0) return;
    cairo_new_path(cr_);
    // Coinciding ends mean the whole circle, drawn without passing through the centre so that its
    // outline shows no radius.
    if (pie.startX == pie.endX && pie.startY == pie.endY) {
        cairo_arc(cr_, cx, cy, r, 0, kTwoPi);
    } else {
        // Counter-clockwise from the start point to the end point; with y up
        // that is cairo's direction of increasing angle.
        const double start = std::atan2(double(pie.startY), double(pie.startX));
        double end = std::atan2(double(pie.endY), double(pie.endX));
        // atan2 jumps from pi to -pi, so an end at or below the start lies one turn further on: 90
        // to -90 degrees becomes 90 to 270, the left half.
        if (end <= start) end += kTwoPi;
        cairo_move_to(cr_, cx, cy);
        cairo_arc(cr_, cx, cy, r, start, end);
    }
    cairo_close_path(cr_);
    paintPath(cx, cy, r);
}

void RecordPainter::paintPolygon(const PointList* points) {
    if (points == nullptr || points->count < 2) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, points->points[0].x, points->points[0].y);
    for (int32_t i = 1; i < points->count; ++i)
        cairo_line_to(cr_, points->points[i].x, points->points[i].y);
    cairo_close_path(cr_);
    paintPath(std::nullopt, std::nullopt, std::nullopt);
}

// Fills the current path by the fill in force, then strokes its outline.
// Radial gradients spread from the wedge's centre, or from the middle of a
// polygon's extents.
void RecordPainter::paintPath(std::optional<double> centreX, std::optional<double> centreY,
                              std::optional<double> radius) {
    refhost::Fill fill;
    if (fill_) {
        fill = *fill_;
    } else {
        // Shapes that come before the first fill record are painted solid grey.
        fill.kind = FILL_SOLID;
        fill.colour1 = {128, 128, 128, 255};
    }
    Extents e{};
    cairo_path_extents(cr_, &e.x1, &e.y1, &e.x2, &e.y2);
    cairo_pattern_t* pattern = nullptr;
    if (fill.kind == FILL_SOLID) {
        setColour(cr_, fill.colour1);
    } else if (fill.kind == FILL_TWO_COLOUR_FIRST) {
        // This kind also falls in isTwoColour's range, so it must be tested first to get its
        // radial gradient.
        const double cx = centreX.value_or((e.x1 + e.x2) / 2);
        const double cy = centreY.value_or((e.y1 + e.y2) / 2);
        const double r = radius.value_or(std::hypot(e.x2 - e.x1, e.y2 - e.y1) / 2);
        pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(r, 1.0));
        addStop(pattern, 0, fill.colour1);
        addStop(pattern, 1, fill.colour2);
    } else if (isTwoColour(fill.kind)) {
        pattern = linearAcross(e, fill.gradientAngle);
        addStop(pattern, 0, fill.colour1);
        addStop(pattern, 1, fill.colour2);
    } else if (fill.kind == FILL_STOPS && !fill.stops.empty()) {
        pattern = linearAcross(e, fill.gradientAngle);
        // Stops are spread evenly: three land at 0, 0.5 and 1. A lone stop sits at 0, which avoids
        // dividing by zero.
        const std::size_t last = fill.stops.size() - 1;
        for (std::size_t i = 0; i <= last; ++i)
            addStop(pattern, last == 0 ? 0 : double(i) / double(last), fill.stops[i]);
    }
    // Without a colour or pattern of its own the shape is not filled, as the context's source may
    // still be an earlier one; an outline can still follow.
    const bool paints = fill.kind == FILL_SOLID || pattern != nullptr;
    if (pattern) cairo_set_source(cr_, pattern);
    if (paints) cairo_fill_preserve(cr_);
    // The context holds its own reference to the pattern, so this gives up only the one made here.
    if (pattern) cairo_pattern_destroy(pattern);
    if (fill.outline && fill.outlineWidth > 0) {
        setColour(cr_, fill.outlineColour);
        cairo_set_line_width(cr_, fill.outlineWidth);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
}

void RecordPainter::drawFrame() {
    // The record that opened the frame carries its box. Clearing frame_ at the end lets paint
    // handle shapes and fills again.
    const DisplayRecord& begin = *frame_.front();
    text_.draw(cr_, text_.layOut(frame_), begin.as.frame);
    frame_.clear();
}

}  // namespace pie_render
