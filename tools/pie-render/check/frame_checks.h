// --check's findings from the stream and the pies' facts, before anything
// is drawn: pies without room, thin, empty and other slices, compressed
// sizes, frames beyond the plot, overlapping, or on another pie's face.
#ifndef PIE_RENDER_FRAME_CHECKS_H
#define PIE_RENDER_FRAME_CHECKS_H

#include <vector>

#include "check/check_report.h"

namespace pie_render {

void checkFrames(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                 const std::vector<PlacedFrame>& frames, const PlotRect& bounds, FindingList& findings);

}  // namespace pie_render

#endif
