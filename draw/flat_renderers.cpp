#include "draw/flat_renderers.h"

#include <cmath>

#include "draw/ellipse.h"
#include "draw/shape_records.h"
#include "core/numeric.h"
#include "core/owned.h"

namespace dorna {

namespace {

void copyPoints(const PointList* from, PointList* to, int32_t at) {
    for (int32_t i = 0; i < from->count; ++i) to->points[at + i] = from->points[i];
}

void copyPointsReversed(const PointList* from, PointList* to, int32_t at) {
    for (int32_t i = 0; i < from->count; ++i) {
        to->points[at + i] = from->points[from->count - 1 - i];
    }
}

// A point list of count points, or null when the count is out of range.
PointList* newVertices(const Services& services, int64_t count) {
    if (count < 0 || count > INT32_MAX) return nullptr;
    return services.newPointList(static_cast<int32_t>(count));
}

// The arc from start to end, closed at the centre.
DisplayRecord* makeWedgePolygon(const Services& services, const PlotPoint* centre,
                                double start, double end, double rx, double ry) {
    OwnedRecord polygon(services.table(), services.newRecord(REC_POLYGON));
    if (!polygon) return nullptr;
    const ArcSpec request = arcRequest(centre, start, end, rx, ry);
    OwnedPointList arc(services.table(), services.arcToPoints(&request));
    if (!arc) return nullptr;
    const int32_t n = arc->count;
    if (n < 0) return nullptr;
    PointList* vertices = newVertices(services, static_cast<int64_t>(n) + 1);
    if (vertices == nullptr) return nullptr;
    copyPoints(arc.get(), vertices, 0);
    vertices->points[n] = *centre;
    polygon->as.polygon = vertices;
    return polygon.release();
}

bool isOrigin(PlotPoint p) { return p.x == 0 && p.y == 0; }

// The angle a host turns through counter-clockwise from one rim offset to
// the other; equal offsets mean the full circle.
double drawnSweep(PlotPoint from, PlotPoint to) {
    double turn = std::atan2(static_cast<double>(to.y), static_cast<double>(to.x)) -
                  std::atan2(static_cast<double>(from.y), static_cast<double>(from.x));
    if (turn <= 0.0) turn += kTwoPi;
    return turn;
}

// Offsets within this many units of the centre that turn counter-clockwise
// (a positive cross product of whole numbers) are at least 2^-41 radians
// apart, far more than two arctangents can be off.
constexpr int32_t kExactTurnLimit = 1 << 20;

bool nearCentre(PlotPoint p) {
    return p.x > -kExactTurnLimit && p.x < kExactTurnLimit && p.y > -kExactTurnLimit &&
           p.y < kExactTurnLimit;
}

bool turnsCounterClockwise(PlotPoint from, PlotPoint to) {
    return static_cast<int64_t>(from.x) * to.y - static_cast<int64_t>(from.y) * to.x > 0;
}

// Rounding the rim points to whole units can make a thin slice's points
// coincide (a host draws the full disc) or put the end before the start (a
// host sweeps nearly all the way round); such a wedge does not show the
// slice, and the arc polygon does.
bool wedgeShowsSlice(PlotPoint from, PlotPoint to, double sweep) {
    if (from.x == to.x && from.y == to.y) return false;
    if (isOrigin(from) || isOrigin(to)) return false;
    // A turn of less than half a circle differs from a sweep of at most half
    // a circle by less than pi: the answer needs no arctangent.
    if (sweep <= kPi && nearCentre(from) && nearCentre(to) && turnsCounterClockwise(from, to)) {
        return true;
    }
    return std::fabs(drawnSweep(from, to) - sweep) <= kPi;
}

DisplayRecord* makeWedge(const Services& services, const PlotPoint* centre, PlotPoint from,
                         PlotPoint to, double r) {
    DisplayRecord* wedge = services.newRecord(REC_PIE);
    if (wedge == nullptr) return nullptr;
    PieFields& pie = wedge->as.pie;
    pie.pieMode = 1;
    pie.pieFlags = 0;
    pie.centreX = centre->x;
    pie.centreY = centre->y;
    pie.startX = from.x;
    pie.startY = from.y;
    pie.endX = to.x;
    pie.endY = to.y;
    pie.radius = roundHalfUp(r);
    return wedge;
}

// A slice of a circle: a REC_PIE wedge where its rounded rim offsets show the
// slice, the arc polygon otherwise.
DisplayRecord* makeCircularSlice(const Services& services, const PlotPoint* centre,
                                 double start, double end, double r) {
    PlotPoint from;
    PlotPoint to;
    pointOnEllipse(nullptr, start, r, r, &from);
    pointOnEllipse(nullptr, end, r, r, &to);
    // The whole circle is a wedge whose two offsets are one and the same.
    if (isWholeTurn(start, end)) return makeWedge(services, centre, from, from, r);
    const double sweep = sweepOf(start, end);
    // Rounding can only mislead about a sweep that has a size.
    if (!std::isfinite(sweep) || wedgeShowsSlice(from, to, sweep)) {
        return makeWedge(services, centre, from, to, r);
    }
    return makeWedgePolygon(services, centre, start, end, r, r);
}

// The outer arc from start to end, then the hole's arc back from end to start.
PointList* makeRingVertices(const Services& services, const PointList* outer,
                            const PointList* inner) {
    if (outer->count < 0 || inner->count < 0) return nullptr;
    PointList* vertices =
        newVertices(services, static_cast<int64_t>(outer->count) + inner->count);
    if (vertices == nullptr) return nullptr;
    copyPoints(outer, vertices, 0);
    copyPointsReversed(inner, vertices, outer->count);
    return vertices;
}

}  // namespace

int32_t DORNA_CALL drawFlatSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                 double end, double rx, double ry, double,
                                 const SliceStyle* style) {
    // A slice of no sweep (a value of 0) shows nothing.
    if (hasNoSweep(start, end)) return 1;
    const Services services(plot);
    OwnedRecord fill(services.table(), newFillRecord(services.table(), style));
    if (!fill) return 0;
    OwnedRecord shape(services.table(),
                      rx == ry ? makeCircularSlice(services, centre, start, end, rx)
                               : makeWedgePolygon(services, centre, start, end, rx, ry));
    if (!shape) return 0;
    if (!queueRecord(plot, fill.get())) return 0;
    fill.release();
    if (!queueRecord(plot, shape.get())) return 0;
    shape.release();
    return 1;
}

int32_t DORNA_CALL drawFlatRingSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                     double end, double rx, double ry, double,
                                     const SliceStyle* style) {
    // An end that rounding left just below the start is the start itself: a
    // segment of no sweep, not a ring all the way round.
    if (hasNoSweep(start, end)) end = start;
    const Services services(plot);
    OwnedRecord fill(services.table(), newFillRecord(services.table(), style));
    if (!fill) return 0;
    OwnedRecord polygon(services.table(), services.newRecord(REC_POLYGON));
    if (!polygon) return 0;
    ArcSpec request = arcRequest(centre, start, end, rx, ry);
    OwnedPointList outer(services.table(), services.arcToPoints(&request));
    if (!outer) return 0;
    const double hole = plot->chart->holePercent;
    request.radiusX = roundHalfUp(hole * rx * 0.01);
    request.radiusY = roundHalfUp(hole * ry * 0.01);
    OwnedPointList inner(services.table(), services.arcToPoints(&request));
    if (!inner) return 0;
    PointList* vertices = makeRingVertices(services, outer.get(), inner.get());
    if (vertices == nullptr) return 0;
    polygon->as.polygon = vertices;
    services.freePointList(outer.release());
    services.freePointList(inner.release());
    if (!queueRecord(plot, fill.get())) return 0;
    fill.release();
    if (!queueRecord(plot, polygon.get())) return 0;
    polygon.release();
    return 1;
}

}  // namespace dorna
