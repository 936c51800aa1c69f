#ifndef DORNA_DRAW_LABEL_PLACEMENT_H
#define DORNA_DRAW_LABEL_PLACEMENT_H

#include "host/chart_host.h"

namespace dorna {

// Each writes the frame's box into its REC_TEXT_BEGIN and moves the label's
// records, in order, to the end of the plot's pending queue.
int32_t placeTitle(PiePlot* plot, RecordList* list, PlotPoint position, int32_t width,
                   int32_t height);
int32_t placeInsideLabel(PiePlot* plot, RecordList* list, const PlotPoint* centre,
                         double rx, double ry, double midAngle, int32_t width,
                         int32_t height);
int32_t placeOutsideLabel(PiePlot* plot, RecordList* list, const PlotPoint* centre,
                          double rx, double ry, double depth, double midAngle,
                          int32_t width, int32_t height);

}  // namespace dorna

#endif
