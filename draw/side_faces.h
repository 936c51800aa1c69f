#ifndef DORNA_DRAW_SIDE_FACES_H
#define DORNA_DRAW_SIDE_FACES_H

#include "host/chart_host.h"

namespace dorna {

// A REC_FILL copy of the style with its colour channels at two thirds.
DisplayRecord* darkenFill(RenderServices* services, const SliceStyle* style);

// The 4-vertex polygon of a flat radial wall at the angle, from inner scale
// times the radii out to the rim, depth high.
DisplayRecord* makeSideWall(RenderServices* services, const PlotPoint* centre,
                            double angle, double rx, double ry, double depth,
                            double innerScale);

// The polygon of a curved wall under the rim arc from one angle to the other
// (counter-clockwise, through 0 when to < from).
DisplayRecord* makeRimWall(RenderServices* services, const PlotPoint* centre,
                           double from, double to, double rx, double ry, double depth);

}  // namespace dorna

#endif
