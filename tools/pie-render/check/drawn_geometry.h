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

#include "geometry/plane.h"
#include "session/record_tags.h"
#include "text/text_layout.h"

namespace pie_render {

// A REC_PIE or REC_POLYGON as a polygon; nothing for a record that draws nothing.
bool shapePolygon(const DisplayRecord& record, Polygon* polygon);

struct DrawnShape {
    RecordTag tag;
    Polygon polygon;
    const DisplayRecord* fill = nullptr;  // the REC_FILL it is painted in; none: the painters' grey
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
    std::vector<refhost::Rgba> colours;  // of its runs that ink, each once
};

struct DrawnPicture {
    std::vector<DrawnShape> shapes;  // the plug-in's shapes
    std::vector<DrawnLine> lines;    // stroked lines (pie-render's leader lines)
    std::vector<DrawnText> texts;    // every frame, in stream order
};
DrawnPicture drawnPicture(const std::vector<const DisplayRecord*>& records, const TextEngine& text);

}  // namespace pie_render

#endif
