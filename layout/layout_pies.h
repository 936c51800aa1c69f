#ifndef DORNA_LAYOUT_LAYOUT_PIES_H
#define DORNA_LAYOUT_LAYOUT_PIES_H

#include "model/pie_info.h"

namespace dorna {

// Places every pie and title in a grid inside the rectangle: writes each
// PieInfo's centre, radii, depth and title position. When titles and label
// bands leave no room (a scale of zero or below, or none at all), every pie
// gets radii and depth 0. On an allocation failure no pie changes.
void layoutPies(PiePlot* plot, const PlotRect* rect);

}  // namespace dorna

#endif
