/*
 * Turns a stream of display records into polygons, line segments and boxes of ink, and answers
 * whether such shapes cross, contain or overlap one another. drawnPicture goes through the records
 * once, gathering text into frames, cutting polylines into segments and passing the rest to
 * shapePolygon; the gathered frames are laid out afterwards to measure their ink. The segment and
 * polygon tests rest on the signed area from cross and sign, and those against a rectangle are
 * strict, so sharing just an edge with it is no overlap. RectGrid narrows down which rectangles
 * are worth comparing and leaves the exact test to its caller.
 */
#include "check/drawn_geometry.h"

#include <algorithm>
#include <cmath>

#include "session/host_records.h"
#include "text/text_frames.h"

namespace pie_render {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Twice the signed area of the triangle o, a, b: positive when b lies left of the way from o to a,
// with y up. For o (0,0), a (10,0) and b (0,5) it is 50; with b (0,-5) it is -50.
double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The small band around 0 lets points that rounding has pushed off a line still count as on it.
int sign(double v) { return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0; }

// The ends may come in either order, since a segment can run either way.
bool within(double v, double a, double b) { return v >= std::min(a, b) - 1e-9 && v <= std::max(a, b) + 1e-9; }

}  // namespace

// Strict comparisons: rectangles that meet at an edge or corner do not intersect. A flat box
// strictly within the other's span still does.
bool intersects(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

Rect grown(const Rect& r, double by) { return {r.left - by, r.bottom - by, r.right + by, r.top + by}; }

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
        // The segment does not move along this axis, so there is no t to divide for; it is either
        // within this edge for its whole length or outside throughout.
        if (p[i] == 0) {
            if (q[i] <= 0) return false;  // parallel to an edge, outside or on it
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment comes in over this edge, a positive one that it leaves.
        // From (0,5) to (20,5) against a box 5..15 by 0..10, the left edge gives t0 = 0.25 and the
        // right one t1 = 0.75.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    // A segment that just clips a corner leaves t0 equal to t1, a single point, and does not
    // cross.
    if (t0 >= t1) return false;
    // The rectangle is convex, so the middle of the clipped part is strictly inside if any of that
    // part is.
    const double tm = (t0 + t1) / 2;
    const double x = s.a.x + dx * tm, y = s.a.y + dy * tm;
    return x > r.left && x < r.right && y > r.bottom && y < r.top;
}

bool crosses(const Segment& s, const Segment& t) {
    const int d1 = sign(cross(t.a, t.b, s.a)), d2 = sign(cross(t.a, t.b, s.b));
    const int d3 = sign(cross(s.a, s.b, t.a)), d4 = sign(cross(s.a, s.b, t.b));
    // Each segment has its ends on opposite sides of the other. An end lying on the other segment
    // gives a 0, so a T-shaped touch fails here.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if (d1 == 0 && d2 == 0) {
        // Collinear: drawn over each other when they share more than a point.
        const bool alongX = std::abs(s.b.x - s.a.x) >= std::abs(s.b.y - s.a.y);
        // Compared along the axis where s is longer, as an upright segment would shrink to a point
        // on the x axis.
        const double s0 = alongX ? s.a.x : s.a.y, s1 = alongX ? s.b.x : s.b.y;
        const double u0 = alongX ? t.a.x : t.a.y, u1 = alongX ? t.b.x : t.b.y;
        // The length shared on that axis: 0..10 and 8..20 share 2 and cross, 0..10 and 10..20
        // share 0 and do not.
        return std::min(std::max(s0, s1), std::max(u0, u1)) - std::max(std::min(s0, s1), std::min(u0, u1)) > 1e-6;
    }
    return false;
}

// The bounds are worked out once and later used to reject quickly, so the points must not change
// afterwards. No points give a zero rectangle.
Polygon polygonOf(std::vector<Point> points) {
    Polygon polygon{std::move(points), {}};
    if (polygon.points.empty()) return polygon;
    Rect& b = polygon.bounds;
    // Starts from the first point, since starting from zeros would stretch the bounds to the
    // origin.
    b = {polygon.points[0].x, polygon.points[0].y, polygon.points[0].x, polygon.points[0].y};
    for (const Point& p : polygon.points) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return polygon;
}

// Even-odd rule: counts the edges met by a ray running right from p, an odd number meaning inside.
bool contains(const Polygon& polygon, const Point& p) {
    bool in = false;
    const std::vector<Point>& v = polygon.points;
    // j trails i by one and starts at the last point, which closes the outline. With no points the
    // start wraps around, but the loop does not run.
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
    // No edge enters the rectangle, so it lies wholly inside or wholly outside the polygon, and
    // its centre speaks for all of it.
    return contains(polygon, {(r.left + r.right) / 2, (r.bottom + r.top) / 2});
}

bool inside(const Rect& r, const Polygon& polygon) {
    for (const Point& corner : {Point{r.left, r.bottom}, Point{r.right, r.bottom}, Point{r.right, r.top}, Point{r.left, r.top}})
        if (!contains(polygon, corner)) return false;
    const std::vector<Point>& v = polygon.points;
    // Four corners inside are not enough for a concave polygon, where a notch can cut in between
    // them.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if (crosses(Segment{v[j], v[i]}, r)) return false;
    return true;
}

bool overlaps(const Polygon& a, const Polygon& b) {
    // Grown by a unit because the strict intersects would reject bounds that just meet.
    if (a.points.size() < 3 || b.points.size() < 3 || !intersects(grown(a.bounds, 1), b.bounds)) return false;
    for (std::size_t i = 0, j = a.points.size() - 1; i < a.points.size(); j = i++)
        for (std::size_t k = 0, l = b.points.size() - 1; k < b.points.size(); l = k++) {
            const Segment s{a.points[j], a.points[i]}, t{b.points[l], b.points[k]};
            // A level or upright edge has a flat box, which the strict test could miss without the
            // margin.
            if (!intersects(grown(boundsOf(s), 1), grown(boundsOf(t), 1))) continue;
            const int d1 = sign(cross(t.a, t.b, s.a)), d2 = sign(cross(t.a, t.b, s.b));
            const int d3 = sign(cross(s.a, s.b, t.a)), d4 = sign(cross(s.a, s.b, t.b));
            if (d1 * d2 <= 0 && d3 * d4 <= 0 && (within(s.a.x, t.a.x, t.b.x) || within(t.a.x, s.a.x, s.b.x) ||
                                                 within(s.a.y, t.a.y, t.b.y) || within(t.a.y, s.a.y, s.b.y)))
                return true;
        }
    // One polygon may lie wholly within the other without their edges meeting. Either can be the
    // outer one, so a point of each is tried.
    return contains(a, b.points[0]) || contains(b, a.points[0]);
}

// Writes to *polygon just when it returns true, so a caller must not read it after false.
bool shapePolygon(const DisplayRecord& record, Polygon* polygon) {
    std::vector<Point> points;
    if (record.kind == REC_POLYGON) {
        const PointList* list = record.as.polygon;
        if (list == nullptr || list->count < 3) return false;
        for (int32_t i = 0; i < list->count; ++i) points.push_back({double(list->points[i].x), double(list->points[i].y)});
    } else if (record.kind == REC_PIE) {
        const PieFields& pie = record.as.pie;
        if (pie.radius <= 0) return false;
        const double cx = pie.centreX, cy = pie.centreY, r = pie.radius;
        double start = 0, end = 2 * kPi;
        // Equal start and end points stand for a full turn, not for an empty wedge.
        const bool whole = pie.startX == pie.endX && pie.startY == pie.endY;
        if (!whole) {
            // The points are taken as offsets from the centre, which is why the centre is not
            // subtracted.
            start = std::atan2(double(pie.startY), double(pie.startX));
            end = std::atan2(double(pie.endY), double(pie.endX));
            // The sweep runs counterclockwise. A start at 135 degrees and an end at -135 becomes
            // 135 to 225, a quarter turn.
            if (end <= start) end += 2 * kPi;
            points.push_back({cx, cy});
        }
        // Chords a tenth of a pixel from the arc at most.
        const int steps = std::max(2, int(std::ceil((end - start) / (2 * std::acos(std::max(0.0, 1 - 1.0 / std::max(r, 1.0)))))));
        // Both ends of the arc get a point. A whole pie of radius 1000 is cut into 71 chords; the
        // cap of 4096 bounds the work for huge radii.
        for (int k = 0; k <= std::min(steps, 4096); ++k) {
            const double a = start + (end - start) * k / std::min(steps, 4096);
            points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    } else {
        return false;
    }
    *polygon = polygonOf(std::move(points));
    return true;
}

DrawnPicture drawnPicture(const std::vector<const DisplayRecord*>& records, const TextEngine& text) {
    DrawnPicture picture;
    TextFrames frames;
    for (const DisplayRecord* record : records) {
        // Records that belong to a text frame are kept for the second loop, which needs complete
        // frames to lay out.
        if (frames.take(*record)) continue;
        if (record->kind == kHostPolylineRecord) {
            const PointList* list = record->as.polygon;
            // n points give n - 1 segments; a missing list gives a line with none, which is stored
            // all the same.
            DrawnLine line{tagOf(*record), {}};
            for (int32_t i = 0; list && i + 1 < list->count; ++i)
                line.segments.push_back({{double(list->points[i].x), double(list->points[i].y)},
                                         {double(list->points[i + 1].x), double(list->points[i + 1].y)}});
            picture.lines.push_back(std::move(line));
            continue;
        }
        Polygon polygon;
        if (shapePolygon(*record, &polygon)) picture.shapes.push_back({tagOf(*record), std::move(polygon)});
    }
    for (const TextFrames::Frame& frame : frames.all()) {
        // texts.size() is read before the push, so it is this frame's own index.
        DrawnText drawn{tagOf(*frame.front()), picture.texts.size(), frame.front(), frame.front()->as.frame, {},
                        frameText(frame, " / "), 0};
        const FrameLayout layout = text.layOut(frame);
        const std::vector<LinePlace> places = placeLines(layout, drawn.box);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& line = layout.lines[i];
            // 0 stands for no font met yet. Empty runs are skipped so that a size nobody sees
            // cannot become the smallest.
            for (const TextRun& run : line.runs)
                if (!run.text.empty())
                    drawn.smallestFont = drawn.smallestFont == 0 ? run.font.height : std::min(drawn.smallestFont, run.font.height);
            PangoRectangle ink;
            pango_layout_get_extents(line.layout.get(), &ink, nullptr);
            // A line of blanks has no ink and gets no box, so ink can hold fewer boxes than the
            // frame has lines.
            if (ink.width <= 0 || ink.height <= 0) continue;
            const double s = line.scale / PANGO_SCALE;
            const double left = drawn.box.left + places[i].x + ink.x * s;
            // Pango measures down from the top and the records measure up, hence the subtraction.
            // With the box top at 500 and ink starting 3 below it and 8 high, the ink spans 489 to
            // 497.
            const double top = drawn.box.top - (places[i].y + ink.y * s);
            drawn.ink.push_back({left, top - ink.height * s, left + ink.width * s, top});
        }
        picture.texts.push_back(std::move(drawn));
    }
    return picture;
}

RectGrid::RectGrid(const std::vector<Rect>& rects) : rects_(rects) {
    if (rects.empty()) return;
    area_ = rects[0];
    for (const Rect& r : rects) {
        area_.left = std::min(area_.left, r.left);
        area_.bottom = std::min(area_.bottom, r.bottom);
        area_.right = std::max(area_.right, r.right);
        area_.top = std::max(area_.top, r.top);
    }
    // About one item a cell, at most 256 a side; the grid spans every item.
    const int side = int(std::clamp(std::sqrt(double(rects.size())), 1.0, 256.0));
    columns_ = rows_ = side;
    // At least one unit, so rectangles that all share one position do not lead to a division by
    // zero.
    cellWidth_ = std::max(1.0, (area_.right - area_.left) / columns_);
    cellHeight_ = std::max(1.0, (area_.top - area_.bottom) / rows_);
    cells_.resize(std::size_t(columns_) * std::size_t(rows_));
    // A rectangle is filed in every cell it reaches, so a large one appears in many.
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (int y = row(rects[i].bottom); y <= row(rects[i].top); ++y)
            for (int x = column(rects[i].left); x <= column(rects[i].right); ++x)
                cells_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)].push_back(i);
}

int RectGrid::column(double x) const {
    // Positions beyond the grid go to its border cells, so a query outside it still gets valid
    // indices.
    return std::clamp(int(std::floor((x - area_.left) / cellWidth_)), 0, columns_ - 1);
}

int RectGrid::row(double y) const { return std::clamp(int(std::floor((y - area_.bottom) / cellHeight_)), 0, rows_ - 1); }

// Gives candidates: sharing a cell does not mean overlapping, and the caller must still compare.
std::vector<std::size_t> RectGrid::near(const Rect& r) const {
    std::vector<std::size_t> found;
    if (cells_.empty()) return found;
    for (int y = row(r.bottom); y <= row(r.top); ++y)
        for (int x = column(r.left); x <= column(r.right); ++x) {
            const auto& cell = cells_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)];
            found.insert(found.end(), cell.begin(), cell.end());
        }
    // Sorting brings repeats from neighbouring cells together for unique and gives the promised
    // order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace pie_render
