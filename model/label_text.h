#ifndef DORNA_MODEL_LABEL_TEXT_H
#define DORNA_MODEL_LABEL_TEXT_H

#include "model/pie_info.h"

namespace dorna {

// Asks the host for the name, value and percent pieces of a slice and builds
// its inside and outside label lists, each framed and measured.
int32_t buildSliceLabels(PiePlot* plot, int32_t pieIndex, SliceInfo* slice);

// Turns one label piece into records appended to the slice's inside or
// outside list, separated from an earlier piece by a REC_BREAK.
int32_t appendLabelPart(PiePlot* plot, const LabelSpec* spec, SliceInfo* slice,
                        double number, int32_t percentFlag);

}  // namespace dorna

#endif
