#include "draw/shape_records.h"

#include <cstring>

#include "draw/ellipse.h"
#include "plugin/numeric.h"
#include "plugin/services.h"

namespace dorna {

DisplayRecord* newFillRecord(RenderServices* services, const SliceStyle* style) {
    DisplayRecord* fill = Services(services).newRecord(REC_FILL);
    if (fill != nullptr) std::memcpy(&fill->as.fill, style, sizeof(SliceStyle));
    return fill;
}

ArcSpec arcRequest(const PlotPoint* centre, double start, double end, double rx, double ry) {
    ArcSpec arc;
    std::memset(&arc, 0, sizeof arc);
    arc.centreX = centre->x;
    arc.centreY = centre->y;
    arc.radiusX = roundHalfUp(rx);
    arc.radiusY = roundHalfUp(ry);
    arc.startDegrees = start * kDegreesPerRadian;
    arc.endDegrees = end * kDegreesPerRadian;
    arc.closing = 0.0;
    return arc;
}

}  // namespace dorna
