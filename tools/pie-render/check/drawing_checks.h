// --check's findings from the picture as drawn, from its records and the
// text engine's ink alone: text beyond the picture, too small, on shapes or
// faint on what lies under it, inside labels past their face, lines over
// text or one another, pies that touch, labels left out (silently, beside
// room in their column, or counted otherwise by their note).
#ifndef PIE_RENDER_DRAWING_CHECKS_H
#define PIE_RENDER_DRAWING_CHECKS_H

#include <vector>

#include "check/check_report.h"

namespace pie_render {

void checkDrawing(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                  const std::vector<PlacedFrame>& frames, const PlotRect& bounds, const DrawnChart& drawn,
                  FindingList& findings);

}  // namespace pie_render

#endif
