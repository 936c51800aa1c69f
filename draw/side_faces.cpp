/*
 * Builds the records that give a solid slice its thickness: one shaded fill, and the polygons of
 * its flat cut walls and curved rim or hole walls. The shading works on a copy of the slice's
 * style, so the caller's style keeps its full colours for the top face. Both wall builders place
 * an upper edge on the ellipse and repeat it lowered by the depth. Each builder hands an unqueued
 * record to its caller, or returns null when a step fails.
 */
#include "draw/side_faces.h"

#include "draw/ellipse.h"
#include "draw/shape_records.h"
#include "core/numeric.h"
#include "core/owned.h"
#include "core/services.h"

namespace dorna {
namespace {

constexpr int32_t kChannelsPerColour = 3;  // the fourth byte is never shaded

void darkenColour(uint8_t* colour) {
    for (int32_t i = 0; i < kChannelsPerColour; ++i) {
        // The product is computed as int, so 255 * 2 does not wrap: 255 becomes 170, and 100
        // becomes 66 because the division truncates.
        colour[i] = static_cast<uint8_t>(colour[i] * 2 / 3);
    }
}

bool isTwoColourKind(int32_t kind) {
    return kind == FILL_TWO_COLOUR ||
           (kind >= FILL_TWO_COLOUR_FIRST && kind <= FILL_TWO_COLOUR_LAST);
}

// A count beyond the block's room is held to the stops the block can carry,
// so nothing past the style is read or written.
int32_t stopsInBlock(int32_t count) {
    if (count <= 0) return 0;
    return count < SLICE_STYLE_MAX_STOPS ? count : SLICE_STYLE_MAX_STOPS;
}

// A kind matched by no branch keeps its colours as copied.
void darkenByKind(SliceStyle* fill) {
    if (fill->fillKind == FILL_SOLID) {
        darkenColour(fill->colour1);
    } else if (isTwoColourKind(fill->fillKind)) {
        darkenColour(fill->colour1);
        darkenColour(fill->colour2);
    } else if (fill->fillKind == FILL_STOPS) {
        const int32_t stops = stopsInBlock(fill->stopCount);
        for (int32_t i = 0; i < stops; ++i) darkenColour(fill->stops[i]);
    }
}

PlotPoint movedDown(PlotPoint p, int32_t by) { return PlotPoint{p.x, subInt32(p.y, by)}; }

// The upper edge as sampled, then the same points back in reverse, lowered.
void fillBand(const PointList* arc, int32_t depth, PointList* band) {
    const int32_t n = arc->count;
    for (int32_t i = 0; i < n; ++i) {
        band->points[i] = arc->points[i];
        // Walking the lower edge backwards keeps the outline from crossing itself: for A, B, C the
        // band is A, B, C, C', B', A'. The band needs room for 2 * n points.
        band->points[n + i] = movedDown(arc->points[n - 1 - i], depth);
    }
}

}  // namespace

DisplayRecord* darkenFill(RenderServices* services, const SliceStyle* style) {
    DisplayRecord* fill = newFillRecord(services, style);
    if (fill == nullptr) return nullptr;
    darkenByKind(&fill->as.fill);
    return fill;
}

DisplayRecord* makeSideWall(RenderServices* services, const PlotPoint* centre,
                            double angle, double rx, double ry, double depth,
                            double innerScale) {
    const Services host(services);
    OwnedRecord wall(services, host.newRecord(REC_POLYGON));
    if (!wall) return nullptr;
    PointList* corners = host.newPointList(4);
    if (corners == nullptr) return nullptr;
    wall->as.polygon = corners;

    const int32_t d = toInt32(depth);
    // With an inner scale of 0, as for a pie, the wall starts at the centre itself; a scale of 0.5
    // with rx 100 starts it on the ellipse of radius 50.
    PlotPoint innerTop = *centre;
    if (innerScale > 0.0) {
        pointOnEllipse(centre, angle, rx * innerScale, ry * innerScale, &innerTop);
    }
    PlotPoint outerTop;
    pointOnEllipse(centre, angle, rx, ry, &outerTop);
    corners->points[0] = innerTop;
    corners->points[1] = movedDown(innerTop, d);
    corners->points[2] = movedDown(outerTop, d);
    corners->points[3] = outerTop;
    return wall.release();
}

DisplayRecord* makeRimWall(RenderServices* services, const PlotPoint* centre,
                           double from, double to, double rx, double ry, double depth) {
    const Services host(services);
    OwnedRecord wall(services, host.newRecord(REC_POLYGON));
    if (!wall) return nullptr;
    const ArcSpec spec = arcRequest(centre, from, to, rx, ry);
    // The sampled arc is only a source to copy from, so it has its own owner and never becomes
    // part of the wall.
    OwnedPointList arc(services, host.arcToPoints(&spec));
    if (!arc) return nullptr;
    // A count the doubled list cannot hold is treated as an arc not sampled.
    if (arc->count < 0 || arc->count > INT32_MAX / 2) return nullptr;
    PointList* band = host.newPointList(2 * arc->count);
    if (band == nullptr) return nullptr;
    wall->as.polygon = band;
    fillBand(arc.get(), toInt32(depth), band);
    return wall.release();
}

}  // namespace dorna
