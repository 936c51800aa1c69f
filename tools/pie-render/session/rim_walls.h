// The rim walls of a 3D chart: the curved front side of each slice under
// its top face's rim, as the host learns them from the records. Each wall
// is a REC_POLYGON made for its slice (record tags) that runs along the rim
// and back the pie's depth below it, its first point on the ellipse of the pie's radii
// around the slice's centre (a doughnut's hole walls lie on the hole's).
// pie-render may paint them shaded along the curve; the records are the
// plug-in's, unchanged.
#ifndef PIE_RENDER_RIM_WALLS_H
#define PIE_RENDER_RIM_WALLS_H

#include <unordered_map>
#include <vector>

#include "session/host_knowledge.h"

namespace pie_render {

// Where the rim a wall follows lies across the picture (logical units).
struct RimWall {
    double centreX = 0;
    double radiusX = 0;
};
using RimWalls = std::unordered_map<const DisplayRecord*, RimWall>;

// The rim walls among `records`, the stream the pies were learnt from.
RimWalls rimWalls(const std::vector<PieFacts>& pies, const std::vector<const DisplayRecord*>& records);

}  // namespace pie_render

#endif
