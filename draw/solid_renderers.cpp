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

int32_t drawTopFace(PiePlot* plot, const PlotPoint* centre, double start, double end,
                    double rx, double ry, double depth, const SliceStyle* style, bool ring) {
    const int32_t drawn = ring ? drawFlatRingSlice(plot, centre, start, end, rx, ry, depth, style)
                               : drawFlatSlice(plot, centre, start, end, rx, ry, depth, style);
    return drawn != 0 ? 1 : 0;
}

int32_t drawSolid(PiePlot* plot, double start, double end, const SolidBody& body,
                  const SliceStyle* style) {
    // A zero-valued slice shows nothing.
    if (hasNoSweep(start, end)) return 1;
    double s = normalizeAngle(start);
    double e = normalizeAngle(end);
    // Whole or cut is decided from the received sweep alone: angles brought
    // in can meet for a slice of one ulp. The whole pie has no cut, and its
    // top face is given one full turn.
    const bool wholePie = isWholeTurn(start, end);
    const WallPlan plan = wholePie ? planWholePie(body) : planCutSlice(s, e, body);
    if (wholePie) e = s + kTwoPi;
    if (!queueSides(plot, style, body, plan)) return 0;
    return drawTopFace(plot, body.centre, s, e, body.rx, body.ry, body.depth, style, body.ring);
}

}  // namespace

int32_t DORNA_CALL drawSolidSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                  double end, double rx, double ry, double depth,
                                  const SliceStyle* style) {
    const SolidBody body{centre, rx, ry, depth, 0.0, false};
    return drawSolid(plot, start, end, body, style);
}

int32_t DORNA_CALL drawSolidRingSlice(PiePlot* plot, const PlotPoint* centre, double start,
                                      double end, double rx, double ry, double depth,
                                      const SliceStyle* style) {
    const SolidBody body{centre, rx, ry, depth, plot->chart->holePercent * 0.01, true};
    return drawSolid(plot, start, end, body, style);
}

}  // namespace dorna
