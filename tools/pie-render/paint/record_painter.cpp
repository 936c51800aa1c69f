#include "paint/record_painter.h"


namespace pie_render {

namespace {

void setColour(cairo_t* cr, const refhost::Rgba& c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Null for none and solid, which need no gradient; otherwise the caller owns the pattern and must
// destroy it.
cairo_pattern_t* patternOf(const ShapePaint& paint) {
    cairo_pattern_t* pattern = nullptr;
    if (paint.kind == ShapePaint::Kind::linear)
        pattern = cairo_pattern_create_linear(paint.x1, paint.y1, paint.x2, paint.y2);
    else if (paint.kind == ShapePaint::Kind::radial)
        pattern = cairo_pattern_create_radial(paint.x1, paint.y1, 0, paint.x1, paint.y1, paint.radius);
    if (pattern == nullptr) return nullptr;
    for (const PaintStop& stop : paint.stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.colour.r / 255.0,
                                          stop.colour.g / 255.0, stop.colour.b / 255.0,
                                          stop.colour.a / 255.0);
    return pattern;
}

}  // namespace

// Replaces the context's whole matrix, so (x, y) lands at (scale * x, surfaceHeight - scale * y):
// with height 800 and scale 2, y = 0 is the bottom edge and y = 400 the top.
void useLogicalSpace(cairo_t* cr, double surfaceHeight, double scale) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, scale, 0, 0, -scale, 0, surfaceHeight);
    cairo_set_matrix(cr, &matrix);
}

void RecordPainter::paint(const DisplayRecord& record) {
    if (const PaintStep step = paint_.take(cr_, record); step.shape) emitShape(*step.shape);
}

void RecordPainter::finish() {
    // A frame like the one before (every pie's centre text, say) is drawn
    // with its layout rather than laid out again.
    const TextFrames::Frame* previous = nullptr;
    FrameLayout layout;
    for (const TextFrames::Frame& frame : paint_.frames()) {
        if (previous == nullptr || !sameFrameText(*previous, frame)) layout = text_.layOut(frame);
        previous = &frame;
        text_.draw(cr_, layout, frame.front()->as.frame);
    }
    paint_.clearFrames();
}

// Fills the traced shape, then strokes its outline.
void RecordPainter::emitShape(const ShapePaint& paint) {
    cairo_pattern_t* pattern = patternOf(paint);
    if (paint.kind == ShapePaint::Kind::solid) setColour(cr_, paint.colour);
    if (pattern) cairo_set_source(cr_, pattern);
    if (paint.kind == ShapePaint::Kind::solid || pattern) cairo_fill_preserve(cr_);
    if (pattern) cairo_pattern_destroy(pattern);
    if (paint.outlined) {
        setColour(cr_, paint.outlineColour);
        cairo_set_line_width(cr_, paint.outlineWidth);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
}

}  // namespace pie_render
