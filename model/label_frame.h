#ifndef DORNA_MODEL_LABEL_FRAME_H
#define DORNA_MODEL_LABEL_FRAME_H

#include "model/pie_info.h"

namespace dorna {

// Makes a label list into a text frame (REC_TEXT_BEGIN ... REC_TEXT_END), has
// the host measure it and writes its width and height, padded by a third of
// the font height when the label starts with a font.
int32_t frameLabel(PiePlot* plot, RecordList* list, int32_t* width, int32_t* height);

}  // namespace dorna

#endif
