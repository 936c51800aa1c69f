#ifndef DORNA_DRAW_FLAT_RENDERERS_H
#define DORNA_DRAW_FLAT_RENDERERS_H

#include "host/chart_host.h"

namespace dorna {

// A slice of a flat pie: a fill, then a REC_PIE wedge or an arc polygon.
int32_t DORNA_CALL drawFlatSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                 double end, double rx, double ry, double depth,
                                 const SliceStyle* style);

// A segment of a flat doughnut: a fill, then the polygon of the outer arc and
// the hole's arc.
int32_t DORNA_CALL drawFlatRingSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                     double end, double rx, double ry, double depth,
                                     const SliceStyle* style);

}  // namespace dorna

#endif
