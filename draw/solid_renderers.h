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

// The two steps of a solid renderer, for the drawing pass: it draws the body
// of a slice larger than half its pie in parts, each sorted among the other
// slices, and the slice's top face once, after its last part.
enum class SolidKind { none, pie, ring };

// Which solid renderer the plot holds, if any.
SolidKind solidKindOf(const PiePlot* plot);

// The shaded side fill and the visible walls of the slice, or of a part of
// it, from start to end: everything the renderer queues before the top face.
int32_t drawSolidSides(PiePlot* plot, SolidKind kind, const PlotPoint* centre, double start,
                       double end, double rx, double ry, double depth,
                       const SliceStyle* style);

// The top face of the slice from start to end, as the renderer queues it last.
int32_t drawSolidTop(PiePlot* plot, SolidKind kind, const PlotPoint* centre, double start,
                     double end, double rx, double ry, double depth, const SliceStyle* style);

}  // namespace dorna

#endif
