// The picture's own title and subtitle, above everything, and its footnote
// (a source line), below: one each for the whole picture, a grid of pies
// too.
#ifndef PIE_RENDER_CHART_TITLES_H
#define PIE_RENDER_CHART_TITLES_H

#include "session/host_records.h"
#include "document/picture_extras.h"
#include "text/text_layout.h"

namespace pie_render {

// Places them in `area` (logical units, y up) and takes the room they need
// from it: the title and subtitle centred at its top, the footnote at its
// bottom left. Text wider than the area is made smaller to fit.
void placeChartTitles(const PictureExtras& extras, const TextEngine& engine, PlotRect& area,
                      HostRecords& out);

}  // namespace pie_render

#endif
