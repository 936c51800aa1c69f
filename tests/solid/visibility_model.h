// Which slice of a 3D pie is seen at each point of the picture, worked out
// from the solids themselves: each slice is a sector of an elliptic cylinder
// (of an elliptic ring for a doughnut) whose top face lies at its centre and
// whose body reaches down the screen by the depth. A point of the picture is
// the end of a line of sight; along it, the surface nearest the viewer is the
// one reached with the least drop below the top faces. Nothing here follows
// the renderers' walls or the order they are queued in.
#ifndef DORNA_TESTS_SOLID_VISIBILITY_MODEL_H
#define DORNA_TESTS_SOLID_VISIBILITY_MODEL_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace visibility {

// Labels of a sample: 2 x slot for its top face, 2 x slot + 1 for its side;
// or one of these.
constexpr int32_t kBackground = -1;
constexpr int32_t kAmbiguous = -2;  // two slices level there (see labelSeenSurfaces)
constexpr int32_t kUnknownPaint = -3;

inline int32_t topLabel(int32_t slot) { return 2 * slot; }
inline int32_t sideLabel(int32_t slot) { return 2 * slot + 1; }

// One slice as a solid, in logical units, y up.
struct Solid {
    int32_t slot;
    double cx, cy;        // the centre of its top face, exploded
    double rx, ry;        // the top ellipse
    double depth;         // how far the body reaches down the screen
    double hole;          // the hole's share of the radii, 0 for a pie
    double start, sweep;  // radians counter-clockwise, 0 < sweep <= 2*pi
};

// A grid of samples at the centres of the unit squares of a rectangle: column
// i, row j stands for the point (left + i + 0.5, bottom + j + 0.5).
struct Grid {
    int32_t left = 0, bottom = 0, width = 0, height = 0;
    std::vector<int32_t> labels;

    Grid(int32_t l, int32_t b, int32_t w, int32_t h)
        : left(l), bottom(b), width(w), height(h),
          labels(static_cast<size_t>(w) * static_cast<size_t>(h), kBackground) {}
    size_t index(int32_t i, int32_t j) const {
        return static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i);
    }
    int32_t& at(int32_t i, int32_t j) { return labels[index(i, j)]; }
    int32_t at(int32_t i, int32_t j) const { return labels[index(i, j)]; }
};

// The least drop below the top at which the line of sight ending at (x, y)
// meets the solid, or a negative value when it misses it.
double nearestDrop(const Solid& solid, double x, double y);

// Each sample's nearest surface.
void labelSeenSurfaces(const std::vector<Solid>& solids, Grid* grid);

}  // namespace visibility

#endif
