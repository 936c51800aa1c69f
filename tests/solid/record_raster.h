// Paints a plug-in's shape records onto a grid of samples, as a host paints
// them one over the other: each polygon by the nonzero rule, each circular
// wedge counter-clockwise from its start point to its end point. A sample
// takes the label of the fill in force, which the caller names by colour.
#ifndef DORNA_TESTS_SOLID_RECORD_RASTER_H
#define DORNA_TESTS_SOLID_RECORD_RASTER_H

#include <functional>

#include "host/display_records.h"
#include "visibility_model.h"

namespace visibility {

class RecordPainter {
public:
    // labelOfFill: the label of the samples painted under a fill.
    RecordPainter(Grid* grid, std::function<int32_t(const SliceStyle&)> labelOfFill)
        : grid_(grid), labelOfFill_(std::move(labelOfFill)) {}

    // Records other than fills and shapes (labels, titles) are left out.
    void paint(const DisplayRecord* record);

private:
    void paintPolygon(const PointList* points);
    void paintWedge(const PieFields& pie);

    Grid* grid_;
    std::function<int32_t(const SliceStyle&)> labelOfFill_;
    int32_t label_ = kUnknownPaint;
};

}  // namespace visibility

#endif
