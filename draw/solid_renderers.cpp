#include "draw/solid_renderers.h"

#include "draw/ellipse.h"
#include "draw/flat_renderers.h"
#include "draw/side_faces.h"
#include "core/owned.h"
#include "core/services.h"

namespace dorna {
namespace {

// Start and end wall, two outer rim walls, two hole walls.
constexpr int32_t kMaxWalls = 6;

// One wall to make. A side wall stands at `from` and begins at `scale` times
// the radii; a rim wall runs counter-clockwise from `from` to `to` (through 0
// when to < from) on the ellipse of `scale` times the radii.
struct WallRequest {
    bool rim;
    double from;
    double to;
    double scale;
};

// The walls the viewer sees, in the order they are queued.
struct WallPlan {
    int32_t count = 0;
    WallRequest walls[kMaxWalls] = {};

    void side(double angle, double innerScale) { walls[count++] = {false, angle, 0.0, innerScale}; }
    void rim(double from, double to, double scale) { walls[count++] = {true, from, to, scale}; }
};

// What the slice hangs from: its top ellipse, thickness and hole fraction.
struct SolidBody {
    const PlotPoint* centre;
    double rx;
    double ry;
    double depth;
    double hole;  // 0 for a pie
    bool ring;
};

// The start wall faces clockwise, the end wall counter-clockwise; each is seen
// when it faces into the open front half.
bool startWallSeen(double s) { return s < kHalfPi || s > kThreeHalfPi; }
bool endWallSeen(double e) { return kHalfPi < e && e < kThreeHalfPi; }

double larger(double a, double b) { return a > b ? a : b; }
double smaller(double a, double b) { return a < b ? a : b; }

// The rim under the part of the slice in the front half (pi to 2*pi).
void planOuterRim(double s, double e, WallPlan* plan) {
    if (s < e) {
        if (e > kPi) plan->rim(larger(s, kPi), e, 1.0);
    } else if (s > e) {
        if (s < kPi) {
            plan->rim(kPi, 0.0, 1.0);
        } else if (e < kPi) {
            plan->rim(s, 0.0, 1.0);
        } else {
            plan->rim(kPi, e, 1.0);
            plan->rim(s, kTwoPi, 1.0);
        }
    }
}

// The hole's wall under the part of the slice in the back half (0 to pi),
// seen through the hole. Its boundaries at pi differ from the outer rim's.
void planHoleWall(double s, double e, double hole, WallPlan* plan) {
    if (s < e) {
        if (s < kPi) plan->rim(s, smaller(e, kPi), hole);
    } else if (s > e) {
        if (s > kPi) {
            plan->rim(0.0, smaller(e, kPi), hole);
        } else {
            plan->rim(0.0, e, hole);
            plan->rim(s, kPi, hole);
        }
    }
}

// The hole's wall, seen through the hole at the back, lies behind every other
// wall of its slice, so it is queued first: queued after them it would paint
// over the slice's own front rim wall.
WallPlan planCutSlice(double s, double e, const SolidBody& body) {
    WallPlan plan;
    if (body.ring) planHoleWall(s, e, body.hole, &plan);
    if (startWallSeen(s)) plan.side(s, body.hole);
    if (endWallSeen(e)) plan.side(e, body.hole);
    planOuterRim(s, e, &plan);
    return plan;
}

// A slice that is the whole pie has no cut: for a doughnut the whole back of
// the hole, then the whole front rim.
WallPlan planWholePie(const SolidBody& body) {
    WallPlan plan;
    if (body.ring) plan.rim(0.0, kPi, body.hole);
    plan.rim(kPi, kTwoPi, 1.0);
    return plan;
}

DisplayRecord* makeWall(RenderServices* services, const SolidBody& body,
                        const WallRequest& wall) {
    if (!wall.rim) {
        return makeSideWall(services, body.centre, wall.from, body.rx, body.ry, body.depth,
                            wall.scale);
    }
    return makeRimWall(services, body.centre, wall.from, wall.to, wall.scale * body.rx,
                       wall.scale * body.ry, body.depth);
}

// The darkened side fill, then the planned walls. Everything is made before
// anything is queued; what is not queued when a step fails is released.
bool queueSides(PiePlot* plot, const SliceStyle* style, const SolidBody& body,
                const WallPlan& plan) {
    RenderServices* services = plot->services;
    OwnedRecord fill(services, darkenFill(services, style));
    if (!fill) return false;
    OwnedRecord walls[kMaxWalls] = {{services, nullptr}, {services, nullptr},
                                    {services, nullptr}, {services, nullptr},
                                    {services, nullptr}, {services, nullptr}};
    for (int32_t i = 0; i < plan.count; ++i) {
        *walls[i].address() = makeWall(services, body, plan.walls[i]);
        if (!walls[i]) return false;
    }
    if (!queueRecord(plot, fill.get())) return false;
    fill.release();
    for (int32_t i = 0; i < plan.count; ++i) {
        if (!queueRecord(plot, walls[i].get())) return false;
        walls[i].release();
    }
    return true;
}

// Whole or cut is decided from the received sweep alone: angles brought in
// can meet for a slice of one ulp.
int32_t drawSides(PiePlot* plot, double start, double end, const SolidBody& body,
                  const SliceStyle* style) {
    // A zero-valued slice shows nothing.
    if (hasNoSweep(start, end)) return 1;
    const WallPlan plan = isWholeTurn(start, end)
                              ? planWholePie(body)
                              : planCutSlice(normalizeAngle(start), normalizeAngle(end), body);
    return queueSides(plot, style, body, plan) ? 1 : 0;
}

// The top face with the brought-in angles; the whole pie is given one full turn.
int32_t drawTop(PiePlot* plot, double start, double end, const SolidBody& body,
                const SliceStyle* style) {
    if (hasNoSweep(start, end)) return 1;
    const double s = normalizeAngle(start);
    const double e = isWholeTurn(start, end) ? s + kTwoPi : normalizeAngle(end);
    const int32_t drawn =
        body.ring ? drawFlatRingSlice(plot, body.centre, s, e, body.rx, body.ry, body.depth, style)
                  : drawFlatSlice(plot, body.centre, s, e, body.rx, body.ry, body.depth, style);
    return drawn != 0 ? 1 : 0;
}

int32_t drawSolid(PiePlot* plot, double start, double end, const SolidBody& body,
                  const SliceStyle* style) {
    if (!drawSides(plot, start, end, body, style)) return 0;
    return drawTop(plot, start, end, body, style);
}

SolidBody bodyOf(const PiePlot* plot, SolidKind kind, const PlotPoint* centre, double rx,
                 double ry, double depth) {
    if (kind == SolidKind::ring) {
        return SolidBody{centre, rx, ry, depth, plot->chart->holePercent * 0.01, true};
    }
    return SolidBody{centre, rx, ry, depth, 0.0, false};
}

}  // namespace

int32_t DORNA_CALL drawSolidSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                  double end, double rx, double ry, double depth,
                                  const SliceStyle* style) {
    return drawSolid(plot, start, end, bodyOf(plot, SolidKind::pie, centre, rx, ry, depth),
                     style);
}

int32_t DORNA_CALL drawSolidRingSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                      double end, double rx, double ry, double depth,
                                      const SliceStyle* style) {
    return drawSolid(plot, start, end, bodyOf(plot, SolidKind::ring, centre, rx, ry, depth),
                     style);
}

SolidKind solidKindOf(const PiePlot* plot) {
    if (plot->sliceRenderer == drawSolidSlice) return SolidKind::pie;
    if (plot->sliceRenderer == drawSolidRingSlice) return SolidKind::ring;
    return SolidKind::none;
}

// The walls in the order a cut slice queues them: hole, cut walls, rim.
int32_t drawSolidPartSides(PiePlot* plot, SolidKind kind, const PlotPoint* centre,
                           const SolidPartWalls& walls, double rx, double ry, double depth,
                           const SliceStyle* style) {
    const SolidBody body = bodyOf(plot, kind, centre, rx, ry, depth);
    WallPlan plan;
    if (body.ring && walls.hole) planHoleWall(walls.holeFrom, walls.holeTo, body.hole, &plan);
    if (startWallSeen(walls.from)) plan.side(walls.from, body.hole);
    if (endWallSeen(walls.to)) plan.side(walls.to, body.hole);
    if (walls.rim) planOuterRim(walls.rimFrom, walls.rimTo, &plan);
    // A part with no wall to show needs no side fill either.
    if (plan.count == 0) return 1;
    return queueSides(plot, style, body, plan) ? 1 : 0;
}

int32_t drawSolidTop(PiePlot* plot, SolidKind kind, const PlotPoint* centre, double start,
                     double end, double rx, double ry, double depth, const SliceStyle* style) {
    return drawTop(plot, start, end, bodyOf(plot, kind, centre, rx, ry, depth), style);
}

}  // namespace dorna
