#ifndef DORNA_DRAW_SHAPE_RECORDS_H
#define DORNA_DRAW_SHAPE_RECORDS_H

#include "host/chart_host.h"

namespace dorna {

// A new REC_FILL holding a byte-for-byte copy of the style, or null.
DisplayRecord* newFillRecord(RenderServices* services, const SliceStyle* style);

// The cleared arc request for the ellipse arc from start to end (radians),
// radii rounded to whole units, angles in degrees; an angle with no finite
// degrees is sent as 0.
ArcSpec arcRequest(const PlotPoint* centre, double start, double end, double rx, double ry);

}  // namespace dorna

#endif
