// The drawn shapes indexed by their edges, for finding which shapes a box
// overlaps. Each edge is filed under the cells it passes through, not under
// every cell of its shape's bounds: a thin wedge from a pie's centre to its
// rim costs the cells along its two sides, so memory stays in proportion to
// the shapes' points and a query looks only at edges near the box.
#ifndef PIE_RENDER_SHAPE_INDEX_H
#define PIE_RENDER_SHAPE_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/drawn_geometry.h"

namespace pie_render {

class ShapeIndex {
public:
    explicit ShapeIndex(const std::vector<const Polygon*>& polygons);
    // The indices of the polygons that share some area with `r` (as
    // overlaps() judges), each once, in order.
    std::vector<std::size_t> overlapping(const Rect& r) const;
    // Cells of the grid and edge entries filed in them: what the index holds.
    std::size_t cellCount() const { return std::size_t(columns_) * std::size_t(rows_); }
    std::size_t entryCount() const { return entries_.size(); }

private:
    struct Edge {
        uint32_t owner;  // its polygon
        uint32_t to;     // it runs from the point before this one to this one
    };
    Segment segmentOf(const Edge& e) const;
    int column(double x) const;
    int row(double y) const;
    // Calls f(cell) for every cell the edge passes through, a little generously.
    template <typename F>
    void walk(const Segment& s, F&& f) const;
    // Candidates whose edges cross `r` or end inside it, then those whose
    // edges cross the ray rightwards from its centre (a polygon holding a
    // point has an edge across every ray from it).
    void edgesNear(const Rect& r, std::vector<uint32_t>* owners) const;
    void edgesRightOf(const Point& p, std::vector<uint32_t>* owners) const;

    std::vector<const Polygon*> polygons_;
    std::vector<Edge> edges_;
    Rect area_;
    int columns_ = 1, rows_ = 1;
    double cellWidth_ = 1, cellHeight_ = 1;
    std::vector<std::size_t> starts_;  // cell c's entries are entries_[starts_[c], starts_[c + 1])
    std::vector<uint32_t> entries_;  // edge indices
};

}  // namespace pie_render

#endif
