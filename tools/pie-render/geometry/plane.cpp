#include "geometry/plane.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

namespace {

double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int sign(double v) { return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0; }

bool within(double v, double a, double b) { return v >= std::min(a, b) - 1e-9 && v <= std::max(a, b) + 1e-9; }

}  // namespace

bool intersects(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

Rect grown(const Rect& r, double by) { return {r.left - by, r.bottom - by, r.right + by, r.top + by}; }

Rect joined(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}

Rect rectOf(const TextBeginFields& f) { return {double(f.left), double(f.bottom), double(f.right), double(f.top)}; }

Rect rectOf(const PlotRect& r) {
    return {double(r.left), double(r.bottom), double(r.left) + r.width, double(r.bottom) + r.height};
}

Rect boundsOf(const Segment& s) {
    return {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
}

bool crosses(const Segment& s, const Rect& r) {
    // Liang-Barsky: the part of the segment inside the closed rectangle,
    // then whether any of it lies strictly inside.
    double t0 = 0, t1 = 1;
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.a.x - r.left, r.right - s.a.x, s.a.y - r.bottom, r.top - s.a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;  // parallel to an edge, outside or on it
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 >= t1) return false;
    const double tm = (t0 + t1) / 2;
    const double x = s.a.x + dx * tm, y = s.a.y + dy * tm;
    return x > r.left && x < r.right && y > r.bottom && y < r.top;
}

bool crosses(const Segment& s, const Segment& t) {
    const int d1 = sign(cross(t.a, t.b, s.a)), d2 = sign(cross(t.a, t.b, s.b));
    const int d3 = sign(cross(s.a, s.b, t.a)), d4 = sign(cross(s.a, s.b, t.b));
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if (d1 == 0 && d2 == 0) {
        // Collinear: drawn over each other when they share more than a point.
        const bool alongX = std::abs(s.b.x - s.a.x) >= std::abs(s.b.y - s.a.y);
        const double s0 = alongX ? s.a.x : s.a.y, s1 = alongX ? s.b.x : s.b.y;
        const double u0 = alongX ? t.a.x : t.a.y, u1 = alongX ? t.b.x : t.b.y;
        return std::min(std::max(s0, s1), std::max(u0, u1)) - std::max(std::min(s0, s1), std::min(u0, u1)) > 1e-6;
    }
    return false;
}

Polygon polygonOf(std::vector<Point> points) {
    Polygon polygon{std::move(points), {}};
    if (polygon.points.empty()) return polygon;
    Rect& b = polygon.bounds;
    b = {polygon.points[0].x, polygon.points[0].y, polygon.points[0].x, polygon.points[0].y};
    for (const Point& p : polygon.points) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return polygon;
}

bool contains(const Polygon& polygon, const Point& p) {
    bool in = false;
    const std::vector<Point>& v = polygon.points;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    return in;
}

bool overlaps(const Polygon& polygon, const Rect& r) {
    if (polygon.points.size() < 3 || r.empty() || !intersects(polygon.bounds, r)) return false;
    const std::vector<Point>& v = polygon.points;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if (crosses(Segment{v[j], v[i]}, r)) return true;
    for (const Point& p : v)
        if (p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top) return true;
    return contains(polygon, {(r.left + r.right) / 2, (r.bottom + r.top) / 2});
}

bool inside(const Rect& r, const Polygon& polygon) {
    for (const Point& corner : {Point{r.left, r.bottom}, Point{r.right, r.bottom}, Point{r.right, r.top}, Point{r.left, r.top}})
        if (!contains(polygon, corner)) return false;
    const std::vector<Point>& v = polygon.points;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if (crosses(Segment{v[j], v[i]}, r)) return false;
    return true;
}

bool overlaps(const Polygon& a, const Polygon& b) {
    if (a.points.size() < 3 || b.points.size() < 3 || !intersects(grown(a.bounds, 1), b.bounds)) return false;
    for (std::size_t i = 0, j = a.points.size() - 1; i < a.points.size(); j = i++)
        for (std::size_t k = 0, l = b.points.size() - 1; k < b.points.size(); l = k++) {
            const Segment s{a.points[j], a.points[i]}, t{b.points[l], b.points[k]};
            if (!intersects(grown(boundsOf(s), 1), grown(boundsOf(t), 1))) continue;
            const int d1 = sign(cross(t.a, t.b, s.a)), d2 = sign(cross(t.a, t.b, s.b));
            const int d3 = sign(cross(s.a, s.b, t.a)), d4 = sign(cross(s.a, s.b, t.b));
            if (d1 * d2 <= 0 && d3 * d4 <= 0 && (within(s.a.x, t.a.x, t.b.x) || within(t.a.x, s.a.x, s.b.x) ||
                                                 within(s.a.y, t.a.y, t.b.y) || within(t.a.y, s.a.y, s.b.y)))
                return true;
        }
    return contains(a, b.points[0]) || contains(b, a.points[0]);
}

}  // namespace pie_render
