// Best fit for inside labels: whether a label lies on its slice's face, and
// where along the slice's middle radius it would.
#ifndef PIE_RENDER_INSIDE_FIT_H
#define PIE_RENDER_INSIDE_FIT_H

#include <optional>

#include "session/host_knowledge.h"

namespace pie_render {

// Whether the inside label's box, grown by a margin, lies on its slice's
// face: inside the top face's ellipse (outside a doughnut's hole) and
// within the slice's angles, tried at points round its edge.
bool fitsFace(const PieFacts& pie, const SliceFacts& slice, const TextBeginFields& box, double hole);
// The inside label's box moved along its slice's middle radius to where it
// lies on the slice's face, tried from halfway out to the rim both ways
// (from the hole's edge in a doughnut); none when no place holds it.
std::optional<TextBeginFields> placeOnFace(const PieFacts& pie, const SliceFacts& slice, const TextBeginFields& box,
                                           double hole);

}  // namespace pie_render

#endif
