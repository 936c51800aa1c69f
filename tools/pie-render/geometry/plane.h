// Plane geometry every stage shares: one box type, one overlap test, and
// segments and polygons. Logical units, y up. The plug-in's own boxes
// (a text frame's fields, the plot rectangle) become a Rect through rectOf.
#ifndef PIE_RENDER_PLANE_H
#define PIE_RENDER_PLANE_H

#include <vector>

#include "host/display_records.h"
#include "host/geometry.h"

namespace pie_render {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double left = 0, bottom = 0, right = 0, top = 0;  // y up
    bool empty() const { return !(left < right && bottom < top); }
};

Rect rectOf(const TextBeginFields& frame);
Rect rectOf(const PlotRect& plot);

// Sharing some area: boxes that only touch do not.
bool intersects(const Rect& a, const Rect& b);
Rect grown(const Rect& r, double by);
// The smallest box holding both.
Rect joined(const Rect& a, const Rect& b);

struct Segment {
    Point a, b;
};
Rect boundsOf(const Segment& s);

// Whether the segment passes through the inside of the rectangle.
bool crosses(const Segment& s, const Rect& r);
// Whether two segments cross or lie over each other (touching at an end is
// neither).
bool crosses(const Segment& s, const Segment& t);

struct Polygon {
    std::vector<Point> points;
    Rect bounds;
};
Polygon polygonOf(std::vector<Point> points);
bool contains(const Polygon& polygon, const Point& p);
// Whether the rectangle and the polygon share some area.
bool overlaps(const Polygon& polygon, const Rect& r);
// Whether the rectangle lies wholly inside the polygon.
bool inside(const Rect& r, const Polygon& polygon);
bool overlaps(const Polygon& a, const Polygon& b);

}  // namespace pie_render

#endif
