#ifndef DORNA_DRAW_SOLID_RENDERERS_H
#define DORNA_DRAW_SOLID_RENDERERS_H

#include "host/chart_host.h"

namespace dorna {

// A slice of a 3D pie: shaded visible side walls, then the flat top face.
int32_t DORNA_CALL drawSolidSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                  double end, double rx, double ry, double depth,
                                  const SliceStyle* style);

// A segment of a 3D doughnut: side walls, rim and hole walls, then the top.
int32_t DORNA_CALL drawSolidRingSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                      double end, double rx, double ry, double depth,
                                      const SliceStyle* style);

// The steps of a solid renderer, for the drawing pass: it draws the body of
// a slice larger than half its pie in parts, each sorted among the other
// slices, and the slice's top face once, after its last part.
enum class SolidKind { none, pie, ring };

// Which solid renderer the plot holds, if any.
SolidKind solidKindOf(const PiePlot* plot);

// The walls of one part of a slice: the cut walls the tables give at its own
// ends, and the rim and hole walls over the spans named (a wall that runs on
// into the next part is drawn whole with one of the two, so no seam shows).
struct SolidPartWalls {
    double from;  // the part, counter-clockwise (through 0 when to < from)
    double to;
    bool rim;
    double rimFrom;
    double rimTo;
    bool hole;
    double holeFrom;
    double holeTo;
};

// The shaded side fill and the part's visible walls: what the renderer
// queues before the top face.
int32_t drawSolidPartSides(PiePlot* plot, SolidKind kind, const PlotPoint* centre,
                           const SolidPartWalls& walls, double rx, double ry, double depth,
                           const SliceStyle* style);

// The top face of the slice from start to end, as the renderer queues it last.
int32_t drawSolidTop(PiePlot* plot, SolidKind kind, const PlotPoint* centre, double start,
                     double end, double rx, double ry, double depth, const SliceStyle* style);

}  // namespace dorna

#endif
