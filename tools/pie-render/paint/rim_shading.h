// Shading along a 3D rim wall: lighter where the curve faces the light,
// darker toward the pie's sides, so the side reads as round. A wall in one
// colour becomes a horizontal gradient across the rim; other fills keep
// their own paint.
#ifndef PIE_RENDER_RIM_SHADING_H
#define PIE_RENDER_RIM_SHADING_H

#include "paint/shape_paint.h"
#include "session/rim_walls.h"

namespace pie_render {

ShapePaint shadedRim(const ShapePaint& flat, const RimWall& wall);

}  // namespace pie_render

#endif
