// The drawn shapes indexed for finding which shapes a box overlaps: their
// edges in one box tree, their bounds in another. A box meets a shape where
// one of its edges crosses the box or ends inside it, or where the shape
// holds the box's centre, and only then can the shape's bounds hold that
// centre. Edges of a thin wedge from a pie's centre to its rim never reach
// past the rim, so a label outside a pie of many slices looks at the few
// edges near it, not across the pie. A query may pass over one pie's
// shapes whole (an inside label is judged on its own pie apart).
#ifndef PIE_RENDER_SHAPE_INDEX_H
#define PIE_RENDER_SHAPE_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/box_tree.h"
#include "geometry/plane.h"

namespace pie_render {

class ShapeIndex {
public:
    // `groups` is empty or holds each polygon's group (its pie).
    explicit ShapeIndex(const std::vector<const Polygon*>& polygons, const std::vector<int32_t>& groups = {});
    // The indices of the polygons that share some area with `r` (as
    // overlaps() judges), each once, in order; those of group `skip` left out.
    std::vector<std::size_t> overlapping(const Rect& r, int32_t skip = BoxTree::kNoGroup) const;

private:
    struct Edge {
        uint32_t owner;  // its polygon
        uint32_t to;     // it runs from the point before this one to this one
    };
    Segment segmentOf(const Edge& e) const;

    std::vector<const Polygon*> polygons_;
    std::vector<int32_t> groups_;
    std::vector<Edge> edges_;
    std::vector<uint32_t> shapes_;  // the polygons of three points or more: only they overlap anything
    BoxTree edgeTree_, boundsTree_;  // edges_ and shapes_ by their bounds
};

}  // namespace pie_render

#endif
