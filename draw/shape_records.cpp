#include "draw/shape_records.h"

#include <cmath>
#include <cstring>

#include "draw/ellipse.h"
#include "core/numeric.h"
#include "core/services.h"

namespace dorna {

DisplayRecord* newFillRecord(RenderServices* services, const SliceStyle* style) {
    DisplayRecord* fill = Services(services).newRecord(REC_FILL);
    if (fill != nullptr) std::memcpy(&fill->as.fill, style, sizeof(SliceStyle));
    return fill;
}

namespace {

// A host cannot sample an arc whose ends are not numbers, and every pull
// would fail on it: an angle that is NaN or infinite, or whose degrees are
// beyond the double range, names the +x direction, as normalizeAngle does.
double finiteDegrees(double radians) {
    const double degrees = radians * kDegreesPerRadian;
    return std::isfinite(degrees) ? degrees : 0.0;
}

}  // namespace

ArcSpec arcRequest(const PlotPoint* centre, double start, double end, double rx, double ry) {
    ArcSpec arc;
    std::memset(&arc, 0, sizeof arc);
    arc.centreX = centre->x;
    arc.centreY = centre->y;
    arc.radiusX = roundHalfUp(rx);
    arc.radiusY = roundHalfUp(ry);
    arc.startDegrees = finiteDegrees(start);
    arc.endDegrees = finiteDegrees(end);
    arc.closing = 0.0;
    return arc;
}

}  // namespace dorna
