#include "paint/record_paint.h"

#include "paint/rim_shading.h"
#include "session/host_records.h"

namespace pie_render {

PaintStep RecordPaint::take(cairo_t* cr, const DisplayRecord& record) {
    PaintStep step;
    if (frames_.take(record)) return step;
    switch (record.kind) {
        case REC_FILL:
            fill_ = refhost::decodeFill(record.as.fill);
            step.drawing = true;
            break;
        case REC_PIE:
        case REC_POLYGON:
        case kHostPolylineRecord: {
            step.drawing = true;
            TracedShape traced;
            if (!traceShape(cr, record, &traced)) break;
            ShapePaint paint = paintFor(fill_, traced, record.kind == kHostPolylineRecord);
            if (const auto wall = rules_.shadedRims.find(&record); wall != rules_.shadedRims.end())
                paint = shadedRim(paint, wall->second);
            step.shape = std::move(paint);
            break;
        }
        default: break;  // REC_END, and pieces outside a frame, draw nothing
    }
    return step;
}

}  // namespace pie_render
