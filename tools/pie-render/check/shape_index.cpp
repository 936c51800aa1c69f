#include "check/shape_index.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pie_render {

namespace {

bool strictlyIn(const Point& p, const Rect& r) {
    return p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top;
}

void keepOnce(std::vector<uint32_t>* owners) {
    std::sort(owners->begin(), owners->end());
    owners->erase(std::unique(owners->begin(), owners->end()), owners->end());
}

}  // namespace

ShapeIndex::ShapeIndex(const std::vector<const Polygon*>& polygons, const std::vector<int32_t>& groups)
    : polygons_(polygons), groups_(groups) {
    // Edges are numbered in 32 bits to keep the index small.
    std::size_t points = 0;
    for (const Polygon* polygon : polygons_) points += polygon->points.size();
    if (std::max(points, polygons_.size()) >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many shape points to index");
    for (uint32_t o = 0; o < uint32_t(polygons_.size()); ++o) {
        const Polygon& polygon = *polygons_[o];
        if (polygon.points.size() < 3) continue;
        shapes_.push_back(o);
        for (uint32_t i = 0; i < uint32_t(polygon.points.size()); ++i) edges_.push_back({o, i});
    }
    const auto groupOf = [&](uint32_t o) { return groups_.empty() ? BoxTree::kNoGroup : groups_[o]; };
    edgeTree_ = BoxTree(
        edges_.size(), [&](std::size_t k) { return boundsOf(segmentOf(edges_[k])); },
        [&](std::size_t k) { return groupOf(edges_[k].owner); });
    boundsTree_ = BoxTree(
        shapes_.size(), [&](std::size_t k) { return polygons_[shapes_[k]]->bounds; },
        [&](std::size_t k) { return groupOf(shapes_[k]); });
}

Segment ShapeIndex::segmentOf(const Edge& e) const {
    const std::vector<Point>& v = polygons_[e.owner]->points;
    return {v[e.to == 0 ? v.size() - 1 : e.to - 1], v[e.to]};
}

std::vector<std::size_t> ShapeIndex::overlapping(const Rect& r, int32_t skip) const {
    std::vector<std::size_t> found;
    if (r.empty()) return found;
    std::vector<uint32_t> owners;
    edgeTree_.near(r, [&](std::size_t k) {
        const Segment s = segmentOf(edges_[k]);
        if (strictlyIn(s.b, r) || crosses(s, r)) owners.push_back(edges_[k].owner);
    }, skip);
    // A shape holding the centre with no edge near it holds the whole box.
    boundsTree_.holding({(r.left + r.right) / 2, (r.bottom + r.top) / 2},
                        [&](std::size_t k) { owners.push_back(shapes_[k]); }, skip);
    keepOnce(&owners);
    for (uint32_t o : owners)
        if ((skip == BoxTree::kNoGroup || groups_.empty() || groups_[o] != skip) && overlaps(*polygons_[o], r))
            found.push_back(o);
    return found;
}

}  // namespace pie_render
