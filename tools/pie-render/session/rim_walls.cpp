#include "session/rim_walls.h"

#include <cmath>
#include <cstdlib>

namespace pie_render {

namespace {

// How near the first point must lie to the rim's ellipse, as a share of
// the radii (the hole of the widest doughnut, 95%, lies well inside).
constexpr double kOnRim = 0.03;

// A wall along the rim: an even number of points, more than a flat wall's
// four, the rim's points and then the same points `depth` lower, back: the
// last under the first and the two middle ones one above the other. (A
// top face's wedge closes at its centre instead.)
bool runsAlongAndBack(const PointList* points, int32_t depth) {
    if (points == nullptr || points->count <= 4 || points->count % 2 != 0) return false;
    const PlotPoint* p = points->points;
    const int32_t n = points->count;
    const auto under = [depth](const PlotPoint& upper, const PlotPoint& lower) {
        return upper.x == lower.x && std::abs(upper.y - lower.y - depth) <= 1;
    };
    return under(p[0], p[n - 1]) && under(p[n / 2 - 1], p[n / 2]);
}

}  // namespace

RimWalls rimWalls(const std::vector<PieFacts>& pies, const std::vector<const DisplayRecord*>& records) {
    RimWalls walls;
    for (const PieFacts& pie : pies) {
        if (pie.depth <= 0 || !pie.hasRoom()) continue;
        for (const SliceFacts& slice : pie.slices) {
            if (!slice.centre) continue;
            for (std::size_t index : slice.shapeRecords) {
                if (index >= records.size()) continue;
                const DisplayRecord* record = records[index];
                if (record->kind != REC_POLYGON || !runsAlongAndBack(record->as.polygon, pie.depth)) continue;
                const PlotPoint& first = record->as.polygon->points[0];
                const double u = (first.x - slice.centre->x) / double(pie.rx);
                const double v = (first.y - slice.centre->y) / double(pie.ry);
                if (std::fabs(std::sqrt(u * u + v * v) - 1) > kOnRim) continue;
                walls[record] = {double(slice.centre->x), double(pie.rx)};
            }
        }
    }
    return walls;
}

}  // namespace pie_render
