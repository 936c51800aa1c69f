// The picture's size as the command line and the document settle it.
#ifndef PIE_RENDER_PICTURE_SIZE_H
#define PIE_RENDER_PICTURE_SIZE_H

#include <optional>

#include "document/chart_document.h"

namespace pie_render {

// --width and --height replace the document's size (one alone keeps the
// document's proportions, the other side rounded); unless the document
// says "scaleFonts": false, every font then follows the picture by
// min(width / document width, height / document height). --scale replaces
// the document's scale.
void resizePicture(ChartDocument& document, std::optional<int> width, std::optional<int> height,
                   std::optional<double> scale);

// The output's size in device pixels (points): the picture times its scale.
int deviceWidth(const Picture& picture);
int deviceHeight(const Picture& picture);

}  // namespace pie_render

#endif
