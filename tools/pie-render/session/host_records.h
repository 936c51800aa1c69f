// Records pie-render makes itself (chart titles, the legend, centre texts),
// shaped like the plug-in's so the same painter and SVG writer draw them.
// Each carries the tag in force when it was made (record_tags.h).
#ifndef PIE_RENDER_HOST_RECORDS_H
#define PIE_RENDER_HOST_RECORDS_H

#include <deque>
#include <string>
#include <vector>

#include "session/record_tags.h"
#include "refhost/ref_host.h"

namespace pie_render {

// A kind of record only pie-render makes, never the plug-in: an open line
// through its points (as.polygon), stroked in the fill in force's outline
// colour and width. A leader line is one such record, so it stays one line
// when a picture is scaled or edited.
constexpr int32_t kHostPolylineRecord = 1000;

class HostRecords {
public:
    HostRecords() = default;
    HostRecords(const HostRecords&) = delete;
    HostRecords& operator=(const HostRecords&) = delete;
    HostRecords(HostRecords&&) = default;
    HostRecords& operator=(HostRecords&&) = default;

    // The tag of the records made from now on (none at first).
    void setTag(RecordTag tag) { tag_ = tag; }
    void fill(const refhost::Fill& fill);
    // An axis-aligned rectangle in the fill in force, logical units, y up.
    void rectangle(int32_t left, int32_t bottom, int32_t right, int32_t top);
    // A polygon through the points, in the fill in force.
    void polygon(const std::vector<PlotPoint>& points);
    // An open line through the points (kHostPolylineRecord).
    void polyline(const std::vector<PlotPoint>& points);
    // A text frame in the box; each run starts with its font, and a '\n' in
    // a run's text starts a new line.
    void frame(const TextBeginFields& box, const refhost::RichText& runs);

    // In the order made; valid while this object lives.
    const std::vector<const DisplayRecord*>& records() const { return order_; }

private:
    DisplayRecord& add(int32_t kind);
    PointList* pointList(const std::vector<PlotPoint>& points);
    void text(const std::string& text);

    std::deque<DisplayRecord> records_;
    std::deque<std::string> texts_;
    std::deque<std::vector<unsigned char>> pointLists_;
    std::vector<const DisplayRecord*> order_;
    RecordTag tag_;
};

// A frame's box, for records made before the frame is placed.
TextBeginFields frameBox(int32_t left, int32_t bottom, int32_t right, int32_t top);

}  // namespace pie_render

#endif
