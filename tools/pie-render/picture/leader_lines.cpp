#include "picture/leader_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "session/record_tags.h"

namespace pie_render::spread {

namespace {

// Radially out of the rim, one bend, then level into the middle of the
// label's near side.
void leaderLine(const PieLabels& labels, const Label& label, double boxLeft, double boxRight, double middle,
                HostRecords& drawn, Emitted& emitted) {
    const double endX = label.right ? boxLeft : boxRight;
    // Radially out to the label's level where the radial part reaches
    // it, else slanted straight toward it; a label crossed over (under)
    // the pie rises (falls) straight up (down) from the rim, clear of its
    // own side's column.
    const double t = std::abs(label.uy) > 1e-9 ? (middle - label.py) / label.uy : 0;
    const bool besideTitle = middle > labels.room.top || middle < labels.room.bottom;
    const bool radial = !label.crossed && !besideTitle && t <= label.reach + kBandSlack;
    const double along = std::clamp(t, 0.0, label.reach);
    const double bendX = radial ? label.px + label.ux * along : label.crossed ? label.px : label.slantX;
    const double bendY = radial ? label.py + label.uy * along : middle;
    auto at = [](double x, double y) { return PlotPoint{int32_t(std::lround(x)), int32_t(std::lround(y))}; };
    std::vector<PlotPoint> points{at(label.px, label.py)};
    if (std::hypot(bendX - label.px, bendY - label.py) >= 5) points.push_back(at(bendX, bendY));
    points.push_back(at(endX, middle));
    for (const PlotPoint& point : points) emitted.lowest = std::min(emitted.lowest, double(point.y));
    drawn.setTag({labels.pie.index, kLeaderLineTag});
    refhost::Fill pen;
    pen.kind = FILL_SOLID;
    pen.colour1 = labels.spec.leaderColour;
    pen.outline = true;
    pen.outlineColour = labels.spec.leaderColour;
    pen.outlineWidth = labels.spec.leaderWidth;
    if (!emitted.penSet) drawn.fill(pen), emitted.penSet = true;
    drawn.polyline(points);
}

}  // namespace

void emit(const PieLabels& labels, const Label& label, FrameEdits& edits, HostRecords& drawn, Emitted& emitted) {
    const double left = label.right ? labels.rightColumn : labels.leftColumn - label.width;
    const int32_t boxLeft = int32_t(std::lround(left));
    const int32_t boxTop = int32_t(std::lround(label.middle + label.height / 2));
    TextBeginFields box = frameBox(boxLeft, boxTop - int32_t(label.height), boxLeft + int32_t(label.width), boxTop);
    box.frameMode = label.right ? kFrameLinesFlushLeft : kFrameLinesFlushRight;
    // Rounding never takes the box past the room: its far padding gives the unit.
    if (label.right) box.right = std::min(box.right, int32_t(std::floor(labels.room.right)));
    else box.left = std::max(box.left, int32_t(std::ceil(labels.room.left)));
    if (label.joined && label.joined != label.frame) edits.replace(label.joined->begin, label.joined->end, {});
    if (label.relaid) {
        HostRecords& made = edits.newRecords();
        made.setTag(tagOf(*labels.records[label.frame->begin]));
        made.frame(box, label.relaid->runs);
        edits.replace(label.frame->begin, label.frame->end, made.records());
    } else {
        moveFrame(labels.records, *label.frame, box, edits);
    }
    emitted.lowest = std::min(emitted.lowest, double(box.bottom));
    leaderLine(labels, label, double(box.left), double(box.right), (double(box.top) + box.bottom) / 2, drawn,
               emitted);
}

}  // namespace pie_render::spread
