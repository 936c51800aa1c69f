#include "visibility_model.h"

#include <algorithm>
#include <cmath>

namespace visibility {
namespace {

constexpr double kTurn = 6.283185307179586;

// In the solid's own units: the top ellipse is the unit circle.
bool insideSection(const Solid& s, double u, double v) {
    const double r2 = u * u + v * v;
    if (r2 > 1.0 || r2 < s.hole * s.hole) return false;
    if (s.sweep >= kTurn) return true;
    double from = std::atan2(v, u) - s.start;
    from = std::fmod(from, kTurn);
    if (from < 0.0) from += kTurn;
    return from <= s.sweep;
}

// Where the vertical line at u crosses the section's outline: the rim, the
// hole's edge and the two cut rays.
void crossings(const Solid& s, double u, std::vector<double>* vs) {
    if (std::fabs(u) < 1.0) {
        const double w = std::sqrt(1.0 - u * u);
        vs->push_back(w);
        vs->push_back(-w);
    }
    if (s.hole > 0.0 && std::fabs(u) < s.hole) {
        const double w = std::sqrt(s.hole * s.hole - u * u);
        vs->push_back(w);
        vs->push_back(-w);
    }
    if (s.sweep >= kTurn) return;
    for (const double a : {s.start, s.start + s.sweep}) {
        const double c = std::cos(a);
        if (std::fabs(c) < 1e-12) continue;
        const double along = u / c;
        if (along > 0.0) vs->push_back(along * std::sin(a));
    }
}

struct Box {
    double left, bottom, right, top;
};

// The solid's extent on the screen: its top face, and the same lowered by
// the depth.
Box extentOf(const Solid& s) {
    Box box{s.cx, s.cy, s.cx, s.cy};
    auto take = [&](double u, double v) {
        box.left = std::min(box.left, s.cx + s.rx * u);
        box.right = std::max(box.right, s.cx + s.rx * u);
        box.bottom = std::min(box.bottom, s.cy + s.ry * v);
        box.top = std::max(box.top, s.cy + s.ry * v);
    };
    const int steps = 720;
    for (int k = 0; k <= steps; ++k) {
        const double a = s.start + std::min(s.sweep, kTurn) * k / steps;
        take(std::cos(a), std::sin(a));
        take(s.hole * std::cos(a), s.hole * std::sin(a));
    }
    box.bottom -= s.depth;
    return Box{box.left - 1.0, box.bottom - 1.0, box.right + 1.0, box.top + 1.0};
}

}  // namespace

double nearestDrop(const Solid& s, double x, double y) {
    if (s.rx <= 0.0 || s.ry <= 0.0) return -1.0;
    const double u = (x - s.cx) / s.rx;
    const double v0 = (y - s.cy) / s.ry;
    // Dropping by t along the line of sight meets the section at v0 + t / ry.
    const double v1 = v0 + s.depth / s.ry;
    std::vector<double> vs;
    crossings(s, u, &vs);
    std::vector<double> cuts{v0};
    for (const double v : vs) {
        if (v > v0 && v < v1) cuts.push_back(v);
    }
    cuts.push_back(v1);
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        if (cuts[i + 1] <= cuts[i]) continue;
        if (insideSection(s, u, 0.5 * (cuts[i] + cuts[i + 1]))) return (cuts[i] - v0) * s.ry;
    }
    // A solid of no depth is its top face alone.
    if (s.depth <= 0.0 && insideSection(s, u, v0)) return 0.0;
    return -1.0;
}

void labelSeenSurfaces(const std::vector<Solid>& solids, Grid* grid) {
    std::vector<Box> boxes;
    for (const Solid& s : solids) boxes.push_back(extentOf(s));
    // Surfaces of two slices within a unit of each other along the line of
    // sight are taken as level: which one shows there turns on how the centres
    // of exploded slices round to whole units.
    constexpr double kTie = 1.0;
    for (int32_t j = 0; j < grid->height; ++j) {
        const double y = grid->bottom + j + 0.5;
        for (int32_t i = 0; i < grid->width; ++i) {
            const double x = grid->left + i + 0.5;
            double best = -1.0;
            int32_t label = kBackground;
            bool tie = false;
            for (size_t k = 0; k < solids.size(); ++k) {
                const Box& b = boxes[k];
                if (x < b.left || x > b.right || y < b.bottom || y > b.top) continue;
                const double t = nearestDrop(solids[k], x, y);
                if (t < 0.0) continue;
                const int32_t seen = t > 0.0 ? sideLabel(solids[k].slot) : topLabel(solids[k].slot);
                if (best < 0.0 || t < best - kTie) {
                    best = t;
                    label = seen;
                    tie = false;
                } else if (t <= best + kTie && seen != label) {
                    tie = true;
                }
            }
            grid->at(i, j) = tie ? kAmbiguous : label;
        }
    }
}

}  // namespace visibility
