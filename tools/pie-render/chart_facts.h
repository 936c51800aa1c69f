// What a laid-out chart holds, pie by pie and slice by slice, in the words a
// reader uses: series and category names, values, shares, the categories an
// other slice gathers, and each slice's angles and rim as the drawing pass
// makes them. Shared by --check and the SVG's descriptions.
#ifndef PIE_RENDER_CHART_FACTS_H
#define PIE_RENDER_CHART_FACTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "chart_session.h"
#include "refhost/ref_host.h"

namespace pie_render {

struct SliceFacts {
    int32_t slot = 0;
    std::string category;                // the category's name, "Other" for the other slice
    bool isOther = false;
    std::vector<std::string> gathered;   // the categories an other slice folds in
    double value = 0;
    double fraction = 0;                 // of the series total
    double start = 0, end = 0;           // radians, accumulated as the drawing pass does
    double rimArc = 0;                   // length of the slice's arc on the top face's rim
    bool hasOutsideLabel = false, hasInsideLabel = false;
};

struct PieFacts {
    int32_t index = 0;
    std::string series;                  // the series' name, maybe empty
    int32_t cx = 0, cy = 0, rx = 0, ry = 0, depth = 0;
    bool hasTitle = false;
    std::vector<SliceFacts> slices;      // by slot
    std::vector<int32_t> counterClockwise;  // the slots from the first slice angle on
    int32_t otherSlot = -1;
    // The drawing pass draws no shapes for a pie without room.
    bool hasRoom() const { return rx > 0 && ry > 0; }
    // The slot a record tagged with this slice belongs to, or -1.
    int32_t slotOfTag(int32_t sliceTag) const;
};

std::vector<PieFacts> gatherFacts(const refhost::ChartModel& model, const ChartSession& session);

// Numbers as a reader wants them: the value as stated ("1200", "0.25"), the
// share with one decimal ("64.2%").
std::string formatValue(double value);
std::string formatPercent(double fraction);

// "pie 0 \"2024\"", or "pie 0" for a series without a name.
std::string pieName(const PieFacts& pie);
// "Rent", or "Other (Limes, Dates)" for an other slice.
std::string sliceName(const SliceFacts& slice);
// "2024: Rent, 1200 (64.2%)"; a pie without a name is "Pie 1".
std::string describeSlice(const PieFacts& pie, const SliceFacts& slice);

// The length of the arc from `start` to `end` (radians) on the ellipse of
// radii rx and ry, points taken as (rx cos t, ry sin t) like the renderers.
double ellipseArcLength(double rx, double ry, double start, double end);

}  // namespace pie_render

#endif
