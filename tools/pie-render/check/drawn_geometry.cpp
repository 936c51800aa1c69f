#include "check/drawn_geometry.h"

#include <algorithm>
#include <cmath>

#include "session/host_records.h"
#include "text/text_frames.h"

namespace pie_render {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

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
    const DisplayRecord* fill = nullptr;
    for (const DisplayRecord* record : records) {
        if (frames.take(*record)) continue;
        if (record->kind == REC_FILL) fill = record;
        if (record->kind == kHostPolylineRecord) {
            const PointList* list = record->as.polygon;
            DrawnLine line{tagOf(*record), {}};
            for (int32_t i = 0; list && i + 1 < list->count; ++i)
                line.segments.push_back({{double(list->points[i].x), double(list->points[i].y)},
                                         {double(list->points[i + 1].x), double(list->points[i + 1].y)}});
            picture.lines.push_back(std::move(line));
            continue;
        }
        Polygon polygon;
        if (shapePolygon(*record, &polygon)) picture.shapes.push_back({tagOf(*record), std::move(polygon), fill});
    }
    for (const TextFrames::Frame& frame : frames.all()) {
        DrawnText drawn{tagOf(*frame.front()), picture.texts.size(), frame.front(), frame.front()->as.frame, {},
                        frameText(frame, " / "), 0, {}};
        const FrameLayout layout = text.layOut(frame);
        const std::vector<LinePlace> places = placeLines(layout, drawn.box);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& line = layout.lines[i];
            for (const TextRun& run : line.runs) {
                if (run.text.empty()) continue;
                drawn.smallestFont = drawn.smallestFont == 0 ? run.font.height : std::min(drawn.smallestFont, run.font.height);
                const refhost::Rgba& c = line.colour.value_or(run.font.colour);
                if (std::find(drawn.colours.begin(), drawn.colours.end(), c) == drawn.colours.end())
                    drawn.colours.push_back(c);
            }
            PangoRectangle ink;
            pango_layout_get_extents(line.layout.get(), &ink, nullptr);
            if (ink.width <= 0 || ink.height <= 0) continue;
            const double s = line.scale / PANGO_SCALE;
            const double left = drawn.box.left + places[i].x + ink.x * s;
            const double top = drawn.box.top - (places[i].y + ink.y * s);
            drawn.ink.push_back({left, top - ink.height * s, left + ink.width * s, top});
        }
        picture.texts.push_back(std::move(drawn));
    }
    return picture;
}

}  // namespace pie_render
