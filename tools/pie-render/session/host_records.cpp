/*
 * Builds display records in call order, each zeroed and stamped with the current tag before its
 * payload is set. Records hold bare pointers to their texts and point lists, so those are kept in
 * deques beside them, whose elements stay at their addresses as more are appended. Shapes carry no
 * colour of their own, so fill() must come before them.
 */
#include "session/host_records.h"

#include <cstring>

namespace pie_render {

// Zeroing first leaves no stray bytes in payload fields the caller does not set; the tag then goes
// in at the offsets tagOf reads.
DisplayRecord& HostRecords::add(int32_t kind) {
    DisplayRecord& record = records_.emplace_back();
    std::memset(&record, 0, sizeof record);
    record.kind = kind;
    std::memcpy(record.host4 + 4, &tag_.pie, sizeof tag_.pie);
    std::memcpy(record.host4 + 8, &tag_.slice, sizeof tag_.slice);
    order_.push_back(&record);
    return record;
}

void HostRecords::fill(const refhost::Fill& fill) { add(REC_FILL).as.fill = refhost::encodeFill(fill); }

void HostRecords::rectangle(int32_t left, int32_t bottom, int32_t right, int32_t top) {
    polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
}

PointList* HostRecords::pointList(const std::vector<PlotPoint>& points) {
    const std::size_t size = points.size() * sizeof(PlotPoint);
    // The count and the points share one block, never resized afterwards, so the pointer handed to
    // the record stays good.
    std::vector<unsigned char>& bytes = pointLists_.emplace_back(sizeof(PointList) + size);
    auto* list = reinterpret_cast<PointList*>(bytes.data());
    list->count = static_cast<int32_t>(points.size());
    std::memcpy(list->points, points.data(), size);
    return list;
}

void HostRecords::polygon(const std::vector<PlotPoint>& points) { add(REC_POLYGON).as.polygon = pointList(points); }

void HostRecords::polyline(const std::vector<PlotPoint>& points) {
    add(kHostPolylineRecord).as.polygon = pointList(points);
}

void HostRecords::text(const std::string& text) {
    const std::string& kept = texts_.emplace_back(text);
    DisplayRecord& record = add(REC_TEXT);
    record.as.text.text = const_cast<char*>(kept.data());
    record.as.text.length = static_cast<int32_t>(kept.size());
}

void HostRecords::frame(const TextBeginFields& box, const refhost::RichText& runs) {
    add(REC_TEXT_BEGIN).as.frame = box;
    for (const refhost::RichRun& run : runs) {
        if (run.font) add(REC_FONT).as.font = refhost::encodeFont(*run.font);
        std::size_t start = 0;
        // Empty pieces make no text record: "a\n\nb" gives a, two breaks, then b.
        for (std::size_t newline; (newline = run.text.find('\n', start)) != std::string::npos;
             start = newline + 1) {
            if (newline > start) text(run.text.substr(start, newline - start));
            add(REC_BREAK);
        }
        if (start < run.text.size()) text(run.text.substr(start));
    }
    add(REC_TEXT_END);
}

TextBeginFields frameBox(int32_t left, int32_t bottom, int32_t right, int32_t top) {
    TextBeginFields box{};
    box.left = left;
    box.bottom = bottom;
    box.right = right;
    box.top = top;
    box.frameMode = 4;
    box.frameFlag = 1;
    return box;
}

}  // namespace pie_render
