// Paints a plug-in's shape records onto a grid of samples, as a host paints
// them one over the other: each polygon by the nonzero rule, each circular
// wedge counter-clockwise from its start point to its end point. A sample
// takes the label the caller gives the shape under the fill in force (by the
// fill's colour, or by the records' host tags).
#ifndef DORNA_TESTS_SOLID_RECORD_RASTER_H
#define DORNA_TESTS_SOLID_RECORD_RASTER_H

#include <functional>

#include "host/display_records.h"
#include "visibility_model.h"

namespace visibility {

class RecordPainter {
public:
    // labelOf(fill, shape): the label of the samples a shape paints under
    // the fill record in force.
    using LabelOf = std::function<int32_t(const DisplayRecord& fill, const DisplayRecord& shape)>;
    RecordPainter(Grid* grid, LabelOf labelOf) : grid_(grid), labelOf_(std::move(labelOf)) {}

    // Records other than fills and shapes (labels, titles) are left out.
    void paint(const DisplayRecord* record);

private:
    void paintPolygon(const PointList* points);
    void paintWedge(const PieFields& pie);

    Grid* grid_;
    LabelOf labelOf_;
    DisplayRecord fill_{};  // a copy: the host releases each record once painted
    bool hasFill_ = false;
    int32_t label_ = kUnknownPaint;
};

}  // namespace visibility

#endif
