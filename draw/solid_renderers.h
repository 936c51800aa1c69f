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

}  // namespace dorna

#endif
