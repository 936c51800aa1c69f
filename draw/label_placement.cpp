#include "draw/label_placement.h"

#include "draw/ellipse.h"
#include "core/numeric.h"
#include "core/owned.h"

namespace dorna {

namespace {

constexpr int32_t kPlacedFrameMode = 4;

struct Box {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The sector bounds, k * pi / 18 for k = 1, 8, 10, 17, 19, 26, 28 and 35.
double sectorBound(int32_t k) { return k * kPi / 18.0; }

void writeBox(DisplayRecord* begin, const Box& box) {
    begin->as.frame.left = box.left;
    begin->as.frame.top = box.top;
    begin->as.frame.right = box.right;
    begin->as.frame.bottom = box.bottom;
    begin->as.frame.frameMode = kPlacedFrameMode;
}

// Appends a record taken from a label list to the pending queue. A record
// the queue refuses goes back to the front of its list, so a frame refused at
// its first record stays whole for the next try; one the list will not take
// back either is released.
bool queueTaken(PiePlot* plot, RecordList* list, DisplayRecord* taken) {
    OwnedRecord record(plot->services, taken);
    if (queueRecord(plot, record.get())) {
        record.release();
        return true;
    }
    if (Services(plot).appendRecord(list, record.get(), kAtFront)) record.release();
    return false;
}

// Moves the frame's records, the box written into its leading
// REC_TEXT_BEGIN, to the end of the pending queue. A first record that is
// not a REC_TEXT_BEGIN (the remainder of a frame whose move was cut short)
// is released and the move fails: each retry takes one record off, until the
// list is used up and the label is no longer placed.
int32_t moveFrame(PiePlot* plot, RecordList* list, const Box& box) {
    const Services services(plot);
    DisplayRecord* record = services.popRecord(list);
    if (record == nullptr) return 0;
    if (record->kind != REC_TEXT_BEGIN) {
        services.freeRecord(record);
        return 0;
    }
    writeBox(record, box);
    while (record != nullptr) {
        if (!queueTaken(plot, list, record)) return 0;
        record = services.popRecord(list);
    }
    // Only an emptied list is a finished move: a pop that gave nothing while
    // records remain is a failed service.
    return *list == nullptr ? 1 : 0;
}

// Halves are int32 divisions by 2, so a centred box of odd size is one unit
// smaller than measured.
Box centredOn(PlotPoint anchor, int32_t width, int32_t height) {
    Box box;
    box.left = subInt32(anchor.x, width / 2);
    box.right = addInt32(anchor.x, width / 2);
    box.bottom = subInt32(anchor.y, height / 2);
    box.top = addInt32(anchor.y, height / 2);
    return box;
}

// Horizontally: from the anchor rightwards, leftwards, or centred on it.
enum class Across { rightOf, leftOf, centred };
// Vertically: standing on the anchor, centred on it, or hanging d below it.
enum class Upright { standing, centred, hanging };

struct Sector {
    Across across;
    Upright upright;
};

// Sectors in test order; each includes its upper bound and excludes its
// lower one. Past the last bound the box lies right of the anchor again.
Sector sectorOf(double a) {
    if (a <= sectorBound(1)) return {Across::rightOf, Upright::centred};
    if (a <= sectorBound(8)) return {Across::rightOf, Upright::standing};
    if (a <= sectorBound(10)) return {Across::centred, Upright::standing};
    if (a <= sectorBound(17)) return {Across::leftOf, Upright::standing};
    if (a <= sectorBound(19)) return {Across::leftOf, Upright::centred};
    if (a <= sectorBound(26)) return {Across::leftOf, Upright::hanging};
    if (a <= sectorBound(28)) return {Across::centred, Upright::hanging};
    if (a <= sectorBound(35)) return {Across::rightOf, Upright::hanging};
    return {Across::rightOf, Upright::centred};
}

Box outsideBox(PlotPoint anchor, int32_t drop, Sector sector, int32_t width, int32_t height) {
    Box box;
    switch (sector.across) {
        case Across::rightOf:
            box.left = anchor.x;
            box.right = addInt32(anchor.x, width);
            break;
        case Across::leftOf:
            box.left = subInt32(anchor.x, width);
            box.right = anchor.x;
            break;
        case Across::centred:
            box.left = subInt32(anchor.x, width / 2);
            box.right = addInt32(anchor.x, width / 2);
            break;
    }
    switch (sector.upright) {
        case Upright::standing:
            box.top = addInt32(anchor.y, height);
            box.bottom = anchor.y;
            break;
        case Upright::centred:
            box.top = addInt32(anchor.y, height / 2);
            box.bottom = subInt32(anchor.y, height / 2);
            break;
        case Upright::hanging:
            box.top = subInt32(anchor.y, drop);
            box.bottom = subInt32(box.top, height);
            break;
    }
    return box;
}

// Inside labels sit at 0.7 of the radii in a pie and halfway between the
// hole's edge and the rim in a doughnut.
double insideRadiusFactor(int32_t holePercent) {
    if (holePercent <= 0) return 0.7;
    return static_cast<double>(static_cast<int64_t>(holePercent) + 100) * 0.005;
}

}  // namespace

int32_t placeTitle(PiePlot* plot, RecordList* list, PlotPoint position, int32_t width,
                   int32_t height) {
    Box box;
    box.left = position.x;
    box.bottom = position.y;
    box.right = addInt32(position.x, width);
    box.top = addInt32(position.y, height);
    return moveFrame(plot, list, box);
}

int32_t placeInsideLabel(PiePlot* plot, RecordList* list, const PlotPoint* centre,
                         double rx, double ry, double midAngle, int32_t width,
                         int32_t height) {
    const double f = insideRadiusFactor(plot->chart->holePercent);
    const double a = normalizeAngle(midAngle);
    PlotPoint anchor;
    pointOnEllipse(centre, a, f * rx, f * ry, &anchor);
    return moveFrame(plot, list, centredOn(anchor, width, height));
}

int32_t placeOutsideLabel(PiePlot* plot, RecordList* list, const PlotPoint* centre,
                          double rx, double ry, double depth, double midAngle,
                          int32_t width, int32_t height) {
    const int32_t drop = toInt32(depth);
    const double a = normalizeAngle(midAngle);
    PlotPoint anchor;
    pointOnEllipse(centre, a, rx, ry, &anchor);
    return moveFrame(plot, list, outsideBox(anchor, drop, sectorOf(a), width, height));
}

}  // namespace dorna
