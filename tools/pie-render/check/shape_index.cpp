#include "check/shape_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pie_render {

namespace {

constexpr int kMostCellsASide = 1024;

bool strictlyIn(const Point& p, const Rect& r) {
    return p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top;
}

void keepOnce(std::vector<uint32_t>* owners) {
    std::sort(owners->begin(), owners->end());
    owners->erase(std::unique(owners->begin(), owners->end()), owners->end());
}

}  // namespace

ShapeIndex::ShapeIndex(const std::vector<const Polygon*>& polygons) : polygons_(polygons) {
    // Edges are numbered in 32 bits to keep the entries small.
    std::size_t points = 0;
    for (const Polygon* polygon : polygons_) points += polygon->points.size();
    if (std::max(points, polygons_.size()) >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many shape points to index");
    // Shapes of fewer than three points overlap nothing, so they file nothing.
    bool first = true;
    for (uint32_t o = 0; o < uint32_t(polygons_.size()); ++o) {
        const Polygon& polygon = *polygons_[o];
        if (polygon.points.size() < 3) continue;
        for (uint32_t i = 0; i < uint32_t(polygon.points.size()); ++i) edges_.push_back({o, i});
        const Rect& b = polygon.bounds;
        area_ = first ? b : Rect{std::min(area_.left, b.left), std::min(area_.bottom, b.bottom),
                                 std::max(area_.right, b.right), std::max(area_.top, b.top)};
        first = false;
    }
    if (edges_.empty()) return;
    // An edge files about one cell a row and a column it spans, so the
    // entries come to the edges plus the grid's side times their summed
    // spans in cells of the whole: the side is held where that stays near
    // twice the edges, and at about one edge a cell.
    const double width = std::max(1.0, area_.right - area_.left), height = std::max(1.0, area_.top - area_.bottom);
    double spans = 0;
    for (const Edge& e : edges_) {
        const Segment s = segmentOf(e);
        spans += std::abs(s.b.x - s.a.x) / width + std::abs(s.b.y - s.a.y) / height;
    }
    const double edges = double(edges_.size());
    const double side = std::min({std::sqrt(edges), 2 * edges / std::max(spans, 1.0), double(kMostCellsASide)});
    columns_ = rows_ = std::max(1, int(side));
    cellWidth_ = std::max(1.0, width / columns_);
    cellHeight_ = std::max(1.0, height / rows_);
    // Counted, then filed: one flat array, every cell's entries together.
    std::vector<std::size_t> counts(cellCount() + 1, 0);
    for (const Edge& e : edges_) walk(segmentOf(e), [&](std::size_t cell) { ++counts[cell + 1]; });
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    starts_ = counts;
    entries_.resize(counts.back());
    for (uint32_t k = 0; k < uint32_t(edges_.size()); ++k)
        walk(segmentOf(edges_[k]), [&](std::size_t cell) { entries_[counts[cell]++] = k; });
}

Segment ShapeIndex::segmentOf(const Edge& e) const {
    const std::vector<Point>& v = polygons_[e.owner]->points;
    return {v[e.to == 0 ? v.size() - 1 : e.to - 1], v[e.to]};
}

int ShapeIndex::column(double x) const {
    return std::clamp(int(std::floor((x - area_.left) / cellWidth_)), 0, columns_ - 1);
}

int ShapeIndex::row(double y) const {
    return std::clamp(int(std::floor((y - area_.bottom) / cellHeight_)), 0, rows_ - 1);
}

template <typename F>
void ShapeIndex::walk(const Segment& s, F&& f) const {
    // Row by row, the columns between the edge's ends within the row; the
    // margin keeps rounding from losing a cell it only grazes.
    const double margin = 1e-6 * (cellWidth_ + cellHeight_);
    const double low = std::min(s.a.y, s.b.y), high = std::max(s.a.y, s.b.y);
    for (int y = row(low - margin); y <= row(high + margin); ++y) {
        const double bandLow = area_.bottom + y * cellHeight_ - margin, bandHigh = bandLow + cellHeight_ + 2 * margin;
        double left = std::min(s.a.x, s.b.x), right = std::max(s.a.x, s.b.x);
        if (s.a.y != s.b.y) {
            const auto at = [&](double yy) { return s.a.x + (s.b.x - s.a.x) * (yy - s.a.y) / (s.b.y - s.a.y); };
            const double x0 = at(std::clamp(bandLow, low, high)), x1 = at(std::clamp(bandHigh, low, high));
            left = std::max(left, std::min(x0, x1));
            right = std::min(right, std::max(x0, x1));
        }
        for (int x = column(left - margin); x <= column(right + margin); ++x)
            f(std::size_t(y) * std::size_t(columns_) + std::size_t(x));
    }
}

void ShapeIndex::edgesNear(const Rect& r, std::vector<uint32_t>* owners) const {
    for (int y = row(r.bottom); y <= row(r.top); ++y)
        for (int x = column(r.left); x <= column(r.right); ++x) {
            const std::size_t cell = std::size_t(y) * std::size_t(columns_) + std::size_t(x);
            for (std::size_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
                const Edge& e = edges_[entries_[k]];
                const Segment s = segmentOf(e);
                if (strictlyIn(s.b, r) || crosses(s, r)) owners->push_back(e.owner);
            }
        }
}

void ShapeIndex::edgesRightOf(const Point& p, std::vector<uint32_t>* owners) const {
    const int y = row(p.y);
    for (int x = column(p.x); x < columns_; ++x) {
        const std::size_t cell = std::size_t(y) * std::size_t(columns_) + std::size_t(x);
        for (std::size_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
            const Edge& e = edges_[entries_[k]];
            const Segment s = segmentOf(e);
            // The very test contains() makes of this edge, from its later point.
            const Point &vi = s.b, &vj = s.a;
            if ((vi.y > p.y) != (vj.y > p.y) && p.x < (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y) + vi.x)
                owners->push_back(e.owner);
        }
    }
}

std::vector<std::size_t> ShapeIndex::overlapping(const Rect& r) const {
    std::vector<std::size_t> found;
    if (r.empty() || entries_.empty() || !intersects(area_, r)) return found;
    std::vector<uint32_t> owners;
    edgesNear(r, &owners);
    edgesRightOf({(r.left + r.right) / 2, (r.bottom + r.top) / 2}, &owners);
    keepOnce(&owners);
    for (uint32_t o : owners)
        if (overlaps(*polygons_[o], r)) found.push_back(o);
    return found;
}

}  // namespace pie_render
