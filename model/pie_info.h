// The plug-in's working records: one PieInfo per series, one SliceInfo per
// slice. Both live in zero-filled arrays from the host's allocArray.
#ifndef DORNA_MODEL_PIE_INFO_H
#define DORNA_MODEL_PIE_INFO_H

#include "host/chart_host.h"

struct SliceInfo {
    int32_t categoryId;  // category index, or kOtherSlice
    double value;
    double fraction;     // value / series total
    RecordList insideList;
    int32_t insideW;
    int32_t insideH;
    RecordList outsideList;
    int32_t outsideW;
    int32_t outsideH;
};

struct PieInfo {
    // Geometry written by the layout.
#ifndef DORNA_TEST_REORDER_PRIVATE
    int32_t cx;
#endif
    int32_t cy;
    int32_t rx;
    int32_t ry;
    int32_t depth;
#ifdef DORNA_TEST_REORDER_PRIVATE
    // A test build only (tools/CMakeLists.txt): the record laid out
    // differently, to show that hosts work without reading it.
    int32_t cx;
#endif
    // Relative size in scale units.
    double radiusScale;
    double yScale;
    double depthScale;
    RecordList titleList;
    PlotPoint titlePos;  // left and bottom edge of the title's box
    int32_t titleHeightAbove;
    int32_t titleHeightBelow;
    int32_t titleWidth;
    int32_t sliceCount;
    int32_t hasOther;
    SliceInfo* slices;  // indexed by category index
    int32_t maxOutsideW;
    int32_t maxOutsideH;
};

namespace dorna {

// Slice identifiers given to the host besides category indices.
constexpr int32_t kWholePie = -1;    // a pie's title or explosion allowance
constexpr int32_t kOtherSlice = -2;  // the closing slice of gathered categories

}  // namespace dorna

#endif
