#include "session/host_knowledge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "session/record_tags.h"

namespace pie_render {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int32_t kChartKind3d = 5;
constexpr int kArcSteps = 64;  // Simpson steps: exact for circles, far below a unit for ellipses

double normalized(double angle) {
    if (!std::isfinite(angle)) return 0;
    while (angle < 0.0) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

void grow(std::optional<UnitBox>& box, int32_t x, int32_t y) {
    if (!box) {
        box = UnitBox{x, y, x, y};
        return;
    }
    box->left = std::min(box->left, x);
    box->right = std::max(box->right, x);
    box->bottom = std::min(box->bottom, y);
    box->top = std::max(box->top, y);
}

void grow(std::optional<UnitBox>& box, const std::optional<UnitBox>& part) {
    if (!part) return;
    grow(box, part->left, part->bottom);
    grow(box, part->right, part->top);
}

// A wedge's box: its centre, its two ends and the quarter points its sweep
// passes (all four when its ends coincide: the whole circle).
std::optional<UnitBox> wedgeExtent(const PieFields& wedge) {
    std::optional<UnitBox> box;
    const int32_t x = wedge.centreX, y = wedge.centreY, r = wedge.radius;
    grow(box, x, y);
    grow(box, x + wedge.startX, y + wedge.startY);
    grow(box, x + wedge.endX, y + wedge.endY);
    const bool whole = wedge.startX == wedge.endX && wedge.startY == wedge.endY;
    const double from = std::atan2(double(wedge.startY), double(wedge.startX));
    const double sweep = normalized(std::atan2(double(wedge.endY), double(wedge.endX)) - from);
    const int32_t quarters[4][2] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
    for (int q = 0; q < 4; ++q)
        if (whole || normalized(q * kTwoPi / 4 - from) <= sweep)
            grow(box, x + quarters[q][0], y + quarters[q][1]);
    return box;
}

std::optional<UnitBox> polygonExtent(const PointList* points) {
    std::optional<UnitBox> box;
    if (points == nullptr) return box;
    for (int32_t i = 0; i < points->count; ++i) grow(box, points->points[i].x, points->points[i].y);
    return box;
}

// The height of a 3D wall: the lower edge of a band under the rim is its
// upper edge moved down. A curved wall runs along the rim and back below it
// (its last point under its first); a flat wall of four points stands on
// two of them (the second under the first, the third under the fourth).
std::optional<int32_t> wallHeight(const PointList* points) {
    if (points == nullptr || points->count < 2 || points->count % 2 != 0) return std::nullopt;
    const PlotPoint* p = points->points;
    const int32_t n = points->count;
    if (n == 4 && p[0].x == p[1].x && p[3].x == p[2].x && p[0].y - p[1].y == p[3].y - p[2].y &&
        p[0].y >= p[1].y)
        return p[0].y - p[1].y;
    if (p[0].x == p[n - 1].x && p[0].y >= p[n - 1].y) return p[0].y - p[n - 1].y;
    return std::nullopt;
}

std::string categoryName(const refhost::ChartModel& model, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.categories.size()) return "";
    return model.categories[static_cast<std::size_t>(index)];
}

bool anyPiece(const refhost::Labels& labels, bool outside) {
    for (const refhost::Piece* piece : {&labels.name, &labels.value, &labels.percent}) {
        if (!piece->shown || piece->placement == LABEL_PLACEMENT_NONE) continue;
        if ((piece->placement == LABEL_PLACEMENT_OUTSIDE) == outside) return true;
    }
    return false;
}

// The slices as the description makes them: the shown categories in
// order, then the other slice in the place of the first category it
// gathers; each slice starts where the one before it ends.
void describeSlices(const refhost::ChartModel& model, const ChartDesc& chart, int32_t index,
                    PieFacts& pie) {
    const SeriesDesc& series = chart.series[index];
    const int32_t categories = chart.categoryCount;
    if (categories <= 0 || series.values == nullptr || series.order == nullptr) return;
    const int32_t grouping = refhost::groupingCount(chart, index);
    const int32_t count = grouping >= 0 ? grouping + 1 : categories;
    pie.slices.resize(static_cast<std::size_t>(count));
    double shownSum = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t slot = series.order[k];
        if (slot < 0 || slot >= count) {  // the plug-in refuses such a chart
            pie.slices.clear();
            pie.counterClockwise.clear();
            return;
        }
        SliceFacts& slice = pie.slices[static_cast<std::size_t>(slot)];
        slice.slot = slot;
        slice.isOther = grouping >= 0 && k == grouping;
        slice.categoryId = slice.isOther ? kOtherSliceTag : slot;
        slice.category = slice.isOther ? "Other" : categoryName(model, slot);
        slice.value = slice.isOther ? series.total - shownSum : series.values[slot];
        slice.fraction = slice.value / series.total;
        if (!slice.isOther) shownSum += slice.value;
        pie.counterClockwise.push_back(slot);
    }
    if (grouping >= 0) {
        pie.otherSlot = series.order[grouping];
        SliceFacts& other = pie.slices[static_cast<std::size_t>(pie.otherSlot)];
        for (int32_t k = grouping; k < categories; ++k)
            other.gathered.push_back(categoryName(model, series.order[k]));
    }
    // As the plug-in turns them into angles: the last slice of a value other
    // than 0 closes the disc, and the zero slices after it have no sweep.
    int32_t closing = count - 1;
    while (closing >= 0 && pie.slices[static_cast<std::size_t>(series.order[closing])].value == 0.0) --closing;
    const double first = normalized(chart.firstSliceAngle * kRadiansPerDegree);
    const double divisor = series.total > 0.0 ? series.total : 1.0;
    double start = first;
    for (int32_t k = 0; k < count; ++k) {
        SliceFacts& slice = pie.slices[static_cast<std::size_t>(series.order[k])];
        slice.start = start;
        slice.end = k == closing  ? first + kTwoPi
                    : k > closing ? start
                                  : start + std::fabs(series.values[slice.slot] / divisor * kTwoPi);
        slice.mid = (slice.end + slice.start) * 0.5;
        start = slice.end;
    }
}

void addAnswers(const refhost::Host& host, PieFacts& pie) {
    for (SliceFacts& slice : pie.slices) {
        // Style and explosion are asked for under the slot, labels under the category id.
        slice.fill = host.sliceFill(pie.index, slice.slot);
        slice.explosion = host.explosion(pie.index, slice.slot);
        const refhost::Labels& labels = host.sliceLabels(pie.index, slice.categoryId);
        slice.hasOutsideLabel = anyPiece(labels, true);
        slice.hasInsideLabel = anyPiece(labels, false);
    }
}

SliceFacts* shapeOwner(std::vector<PieFacts>& pies, const RecordTag& tag) {
    if (tag.pie < 0 || static_cast<std::size_t>(tag.pie) >= pies.size()) return nullptr;
    PieFacts& pie = pies[static_cast<std::size_t>(tag.pie)];
    if (tag.slice < 0 || static_cast<std::size_t>(tag.slice) >= pie.slices.size()) return nullptr;
    return &pie.slices[static_cast<std::size_t>(tag.slice)];
}

// Radii a slice was drawn with, from its wedges or its arcs.
struct SliceRadii {
    int32_t rx = 0, ry = 0;
};
// By pie, then slot: a table rather than a tree, a chart having up to a
// million slices.
using RadiiTable = std::vector<std::vector<std::optional<SliceRadii>>>;

RadiiTable radiiTableFor(const std::vector<PieFacts>& pies) {
    RadiiTable radii;
    radii.reserve(pies.size());
    for (const PieFacts& pie : pies) radii.emplace_back(pie.slices.size());
    return radii;
}

// Shapes are made right after the slice's style request, so they carry its
// slot; a wedge gives its centre and radius.
void addShapes(const std::vector<const DisplayRecord*>& records, std::vector<PieFacts>& pies,
               RadiiTable& radii) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DisplayRecord& record = *records[i];
        if (record.kind != REC_FILL && record.kind != REC_PIE && record.kind != REC_POLYGON) continue;
        const RecordTag tag = tagOf(record);
        SliceFacts* slice = shapeOwner(pies, tag);
        if (slice == nullptr) continue;
        slice->shapeRecords.push_back(i);
        if (record.kind == REC_POLYGON) grow(slice->shapeExtent, polygonExtent(record.as.polygon));
        if (record.kind != REC_PIE) continue;
        grow(slice->shapeExtent, wedgeExtent(record.as.pie));
        slice->centre = PlotPoint{record.as.pie.centreX, record.as.pie.centreY};
        radii[static_cast<std::size_t>(tag.pie)][static_cast<std::size_t>(tag.slice)] =
            SliceRadii{record.as.pie.radius, record.as.pie.radius};
    }
}

// Every arc of a slice is centred on the slice's centre; its outer edge (and
// a 3D pie's rim walls) has the pie's radii, a hole's edge the hole's.
void addArcs(const std::vector<refhost::ArcRequest>& arcs, int32_t holePercent,
             std::vector<PieFacts>& pies, RadiiTable& radii) {
    for (const refhost::ArcRequest& request : arcs) {
        SliceFacts* slice = shapeOwner(pies, {request.pie, request.slice});
        if (slice == nullptr) continue;
        slice->centre = PlotPoint{request.arc.centreX, request.arc.centreY};
        const SliceRadii arc{request.arc.radiusX, request.arc.radiusY};
        std::optional<SliceRadii>& known =
            radii[static_cast<std::size_t>(request.pie)][static_cast<std::size_t>(request.slice)];
        const bool holeOutside = holePercent > 100;
        if (!known || (holeOutside ? arc.rx < known->rx : arc.rx > known->rx)) known = arc;
    }
}

// The depth most walls of the pie stand on; 0 for a flat chart.
int32_t depthOf(const std::vector<const DisplayRecord*>& records, const PieFacts& pie) {
    std::map<int32_t, int> votes;
    for (const SliceFacts& slice : pie.slices) {
        // Walls come before the top face's fill, the slice's last.
        std::size_t lastFill = 0;
        for (std::size_t index : slice.shapeRecords)
            if (records[index]->kind == REC_FILL) lastFill = index;
        for (std::size_t index : slice.shapeRecords) {
            if (index >= lastFill || records[index]->kind != REC_POLYGON) continue;
            if (const auto height = wallHeight(records[index]->as.polygon)) ++votes[*height];
        }
    }
    int32_t depth = 0;
    int best = 0;
    for (const auto& [height, count] : votes)
        if (count > best) {
            depth = height;
            best = count;
        }
    return depth;
}

// The pie's centre: an unexploded slice's, else the first slice's moved
// back by its explosion along its mid angle, as the drawing pass moved it.
void placePie(const std::vector<std::optional<SliceRadii>>& radii, PieFacts& pie) {
    const SliceFacts* chosen = nullptr;
    for (int32_t slot : pie.counterClockwise) {
        const SliceFacts& slice = pie.slices[static_cast<std::size_t>(slot)];
        if (!slice.centre || !radii[static_cast<std::size_t>(slot)]) continue;
        if (chosen == nullptr || (slice.explosion == 0 && chosen->explosion != 0)) chosen = &slice;
    }
    if (chosen == nullptr) return;
    const SliceRadii r = *radii[static_cast<std::size_t>(chosen->slot)];
    pie.drawn = true;
    pie.rx = r.rx;
    pie.ry = r.ry;
    pie.cx = chosen->centre->x;
    pie.cy = chosen->centre->y;
    if (chosen->explosion != 0) {
        const double f = chosen->explosion * 0.01;
        pie.cx -= static_cast<int32_t>(std::trunc(std::cos(chosen->mid) * (pie.rx * f) + 0.5));
        pie.cy -= static_cast<int32_t>(std::trunc(std::sin(chosen->mid) * (pie.ry * f) + 0.5));
    }
    pie.topFace = UnitBox{pie.cx - pie.rx, pie.cy - pie.ry, pie.cx + pie.rx, pie.cy + pie.ry};
}

// The index of the frame's last record, from its REC_TEXT_BEGIN on.
std::size_t frameEnd(const std::vector<const DisplayRecord*>& records, std::size_t begin) {
    std::size_t i = begin;
    while (i + 1 < records.size() && records[i]->kind != REC_TEXT_END) ++i;
    return i;
}

}  // namespace

int32_t PieFacts::slotOfTag(int32_t sliceTag) const {
    if (sliceTag == kOtherSliceTag) return otherSlot;
    if (sliceTag < 0 || static_cast<std::size_t>(sliceTag) >= slices.size()) return -1;
    return sliceTag;
}

std::vector<KnownFrame> knownFrames(const std::vector<const DisplayRecord*>& records,
                                    const std::vector<PieFacts>& pies) {
    std::vector<KnownFrame> frames;
    std::map<std::pair<int32_t, int32_t>, int> seen;  // frames so far per (pie, slot)
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]->kind != REC_TEXT_BEGIN) continue;
        KnownFrame frame;
        frame.begin = i;
        frame.end = i = frameEnd(records, i);
        const RecordTag tag = tagOf(*records[frame.begin]);
        if (tag.pie < 0 || static_cast<std::size_t>(tag.pie) >= pies.size()) continue;
        const PieFacts& pie = pies[static_cast<std::size_t>(tag.pie)];
        frame.pie = tag.pie;
        frame.box = records[frame.begin]->as.frame;
        if (tag.slice == kTitleTag) {
            frame.kind = FrameKind::title;
        } else {
            frame.slot = pie.slotOfTag(tag.slice);
            if (frame.slot < 0) continue;
            const SliceFacts& slice = pie.slices[static_cast<std::size_t>(frame.slot)];
            const int earlier = seen[{tag.pie, frame.slot}]++;
            frame.kind = earlier == 0 && slice.hasOutsideLabel ? FrameKind::outsideLabel
                                                               : FrameKind::insideLabel;
        }
        frames.push_back(frame);
    }
    return frames;
}

std::vector<PieFacts> describedPies(const refhost::ChartModel& model, const ChartDesc& chart,
                                    const refhost::Host& host) {
    std::vector<PieFacts> pies;
    for (int32_t i = 0; chart.series != nullptr && i < chart.seriesCount; ++i) {
        PieFacts pie;
        pie.index = i;
        if (static_cast<std::size_t>(i) < model.series.size())
            pie.series = model.series[static_cast<std::size_t>(i)].name;
        describeSlices(model, chart, i, pie);
        addAnswers(host, pie);
        pies.push_back(std::move(pie));
    }
    return pies;
}

std::vector<PieFacts> gatherFacts(const refhost::ChartModel& model, const ChartSession& session) {
    const ChartDesc& chart = session.description();
    const std::vector<const DisplayRecord*>& records = session.records();
    std::vector<PieFacts> pies = describedPies(model, chart, session.host());
    RadiiTable radii = radiiTableFor(pies);
    addShapes(records, pies, radii);
    addArcs(session.host().arcRequests(), chart.holePercent, pies, radii);
    for (PieFacts& pie : pies) {
        placePie(radii[static_cast<std::size_t>(pie.index)], pie);
        if (chart.chartKind == kChartKind3d) pie.depth = depthOf(records, pie);
        for (const SliceFacts& slice : pie.slices) grow(pie.extent, slice.shapeExtent);
    }
    for (const KnownFrame& frame : knownFrames(records, pies)) {
        PieFacts& pie = pies[static_cast<std::size_t>(frame.pie)];
        if (frame.kind == FrameKind::title) pie.title = frame;
        else pie.slices[static_cast<std::size_t>(frame.slot)].frames.push_back(frame);
    }
    return pies;
}

double ellipseArcLength(double rx, double ry, double start, double end) {
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(start) || !std::isfinite(end)) return 0;
    const double a = std::min(start, end), b = std::max(start, end);
    const double h = (b - a) / kArcSteps;
    auto speed = [&](double t) { return std::hypot(rx * std::sin(t), ry * std::cos(t)); };
    double sum = speed(a) + speed(b);
    for (int i = 1; i < kArcSteps; ++i) sum += speed(a + i * h) * (i % 2 == 1 ? 4 : 2);
    return sum * h / 3;
}

std::optional<double> rimArcUnder(const PieFacts& pie, const SliceFacts& slice, double length) {
    // The rim is nowhere nearer the centre than the shorter radius, so a
    // sweep that reaches `length` there needs no integration: a big pie has
    // thousands of slices and few thin ones. The margin keeps the rounding
    // of the integral out of the answer.
    const double sweep = std::fabs(slice.end - slice.start);
    if (double(std::min(pie.rx, pie.ry)) * sweep >= length * (1 + 1e-9)) return std::nullopt;
    const double arc = ellipseArcLength(pie.rx, pie.ry, slice.start, slice.end);
    if (arc >= length) return std::nullopt;
    return arc;
}

}  // namespace pie_render
