// What a picture draws, as plain geometry for --check, learnt only from the
// records as drawn and the text engine: every shape as a polygon (a wedge's
// arc in short chords), every stroked line as its segments, every text line
// as the box of its ink. Nothing here knows how the layout placed them.
#ifndef PIE_RENDER_DRAWN_GEOMETRY_H
#define PIE_RENDER_DRAWN_GEOMETRY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "session/record_tags.h"
#include "text/text_layout.h"

namespace pie_render {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double left = 0, bottom = 0, right = 0, top = 0;  // y up
    bool empty() const { return !(left < right && bottom < top); }
};

bool intersects(const Rect& a, const Rect& b);
Rect grown(const Rect& r, double by);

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

// A REC_PIE or REC_POLYGON as a polygon; nothing for a record that draws nothing.
bool shapePolygon(const DisplayRecord& record, Polygon* polygon);

struct DrawnShape {
    RecordTag tag;
    Polygon polygon;
};
struct DrawnLine {
    RecordTag tag;
    std::vector<Segment> segments;
};
struct DrawnText {
    RecordTag tag;
    std::size_t frame = 0;         // its index among the picture's frames, stream order
    const DisplayRecord* begin = nullptr;  // its REC_TEXT_BEGIN
    TextBeginFields box{};
    std::vector<Rect> ink;         // one box of ink per line that inks
    std::string text;              // its lines joined by " / "
    int32_t smallestFont = 0;      // the smallest font height of its runs, logical units
};

struct DrawnPicture {
    std::vector<DrawnShape> shapes;  // the plug-in's shapes
    std::vector<DrawnLine> lines;    // stroked lines (pie-render's leader lines)
    std::vector<DrawnText> texts;    // every frame, in stream order
};
DrawnPicture drawnPicture(const std::vector<const DisplayRecord*>& records, const TextEngine& text);

// Items sorted into a grid over the box of them all, so that pairs that
// share room are found without comparing every pair.
class RectGrid {
public:
    explicit RectGrid(const std::vector<Rect>& rects);
    // The indices of the rectangles that share some cell with `r`, each once, in order.
    std::vector<std::size_t> near(const Rect& r) const;

private:
    int column(double x) const;
    int row(double y) const;
    std::vector<Rect> rects_;
    Rect area_;
    int columns_ = 1, rows_ = 1;
    double cellWidth_ = 1, cellHeight_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
};

}  // namespace pie_render

#endif
