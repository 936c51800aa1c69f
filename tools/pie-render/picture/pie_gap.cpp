#include "picture/pie_gap.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

namespace {

// How far apart two boxes are along the axis that separates them most;
// negative when they overlap.
int64_t boxGap(const UnitBox& a, const UnitBox& b) {
    return std::max({int64_t(b.left) - a.right, int64_t(a.left) - b.right, int64_t(b.bottom) - a.top,
                     int64_t(a.bottom) - b.top});
}

}  // namespace

std::optional<int32_t> explosionRoomForGap(const std::vector<PieFacts>& pies, const ChartSession& session,
                                           int32_t gap) {
    std::vector<const PieFacts*> drawn;
    for (const PieFacts& pie : pies)
        if (pie.hasRoom() && pie.extent) drawn.push_back(&pie);
    if (drawn.size() < 2 || drawn.size() > kMostPiesSpaced || gap <= 0) return std::nullopt;
    int64_t nearest = INT64_MAX;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            nearest = std::min(nearest, boxGap(*drawn[i]->extent, *drawn[j]->extent));
    if (nearest >= gap) return std::nullopt;
    // The room the layout left (the largest any pie was answered), its
    // shrink factor, and the smallest radius before that shrink.
    int32_t room = 0;
    for (const PieFacts& pie : pies) room = std::max(room, session.host().explosion(pie.index, -1));
    if (room >= 100) return std::nullopt;
    const double factor = 100.0 / (100 + room);
    double radius = 1e300;
    for (const PieFacts* pie : drawn) radius = std::min(radius, std::min(pie->rx, pie->ry) / factor);
    // Each side of a pair moves in by radius x (old factor - new factor):
    // half the missing gap each, and a unit for rounding.
    const double wanted = factor - (double(gap - nearest) / 2 + 1) / radius;
    if (!(wanted > 0.5)) return 100;
    const auto needed = static_cast<int32_t>(std::ceil(100 / wanted - 100));
    return needed > room ? std::optional<int32_t>(std::min(needed, 100)) : std::nullopt;
}

}  // namespace pie_render
