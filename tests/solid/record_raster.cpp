#include "record_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace visibility {
namespace {

constexpr double kTurn = 6.283185307179586;

// The counter-clockwise angle between two directions, from 0 up to one turn. The atan2 difference
// can be negative: from (1,0) to (0,-1) it is -pi/2, which becomes 3*pi/2. Equal directions give
// 0, not a full turn.
double turnFrom(double fromX, double fromY, double toX, double toY) {
    double a = std::atan2(toY, toX) - std::atan2(fromY, fromX);
    if (a < 0.0) a += kTurn;
    return a;
}

}  // namespace

void RecordPainter::paint(const DisplayRecord* record) {
    if (record->kind == REC_FILL) {
        std::memcpy(&fill_, record, offsetof(DisplayRecord, as) + sizeof(SliceStyle));
        hasFill_ = true;
        return;
    }
    if (record->kind != REC_PIE && (record->kind != REC_POLYGON || record->as.polygon == nullptr)) {
        return;
    }
    label_ = hasFill_ ? labelOf_(fill_, *record) : kUnknownPaint;
    if (record->kind == REC_POLYGON) {
        paintPolygon(record->as.polygon);
    } else {
        paintWedge(record->as.pie);
    }
}

// Each row of samples: the edges it crosses, with their directions, then the
// spans of nonzero winding. Vertices are whole units and samples lie half
// way between, so no edge is met at a vertex.
void RecordPainter::paintPolygon(const PointList* list) {
    const int32_t n = list->count;
    if (n < 3) return;
    const PlotPoint* p = list->points;
    int32_t low = p[0].y;
    int32_t high = p[0].y;
    for (int32_t k = 1; k < n; ++k) {
        low = std::min(low, p[k].y);
        high = std::max(high, p[k].y);
    }
    const int32_t firstRow = std::max(0, low - grid_->bottom);
    const int32_t lastRow = std::min(grid_->height - 1, high - grid_->bottom);
    std::vector<std::pair<double, int>> hits;
    for (int32_t j = firstRow; j <= lastRow; ++j) {
        const double y = grid_->bottom + j + 0.5;
        hits.clear();
        for (int32_t k = 0; k < n; ++k) {
            const PlotPoint a = p[k];
            const PlotPoint b = p[(k + 1) % n];
            // Skips edges wholly on one side of the row, horizontal ones included, so the division
            // below never has a zero divisor.
            if ((a.y < y) == (b.y < y)) continue;
            const double x = a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            hits.emplace_back(x, b.y > a.y ? 1 : -1);
        }
        std::sort(hits.begin(), hits.end());
        int winding = 0;
        // The outline is closed, so the directions sum to zero after the last hit and no span
        // starts there.
        for (size_t h = 0; h + 1 < hits.size(); ++h) {
            winding += hits[h].second;
            if (winding == 0) continue;
            // Samples x = left + i + 0.5 inside [hits[h], hits[h + 1]).
            const double left = grid_->left + 0.5;
            // With left edge 0 and hits at 2.0 and 5.0, ceil(1.5) = 2 and ceil(4.5) = 5, so
            // samples 2, 3 and 4 are painted. The end is exclusive, so two shapes that share an
            // edge do not both claim a sample on it.
            const int32_t from = static_cast<int32_t>(std::ceil(hits[h].first - left));
            const int32_t to = static_cast<int32_t>(std::ceil(hits[h + 1].first - left));
            for (int32_t i = std::max(0, from); i < std::min(grid_->width, to); ++i) {
                grid_->at(i, j) = label_;
            }
        }
    }
}

void RecordPainter::paintWedge(const PieFields& pie) {
    const double r = pie.radius;
    // Equal start and end points mean the full circle. turnFrom would give a sweep of 0 for them
    // and leave the disc almost empty.
    const bool whole = pie.startX == pie.endX && pie.startY == pie.endY;
    const double sweep = whole ? kTurn : turnFrom(pie.startX, pie.startY, pie.endX, pie.endY);
    for (int32_t j = 0; j < grid_->height; ++j) {
        const double dy = grid_->bottom + j + 0.5 - pie.centreY;
        if (std::fabs(dy) > r) continue;
        for (int32_t i = 0; i < grid_->width; ++i) {
            const double dx = grid_->left + i + 0.5 - pie.centreX;
            if (dx * dx + dy * dy > r * r) continue;
            // Start and end are offsets from the centre, as dx and dy are. From (1,0) to (0,1) the
            // sweep is pi/2, so a sample towards (-1,1), at 3*pi/4, is left out.
            if (!whole && turnFrom(pie.startX, pie.startY, dx, dy) > sweep) continue;
            grid_->at(i, j) = label_;
        }
    }
}

}  // namespace visibility
