// Families a chart document names that this machine has no font of: pango
// would quietly draw another, so the reader is told which.
#ifndef PIE_RENDER_MISSING_FONTS_H
#define PIE_RENDER_MISSING_FONTS_H

#include <string>
#include <vector>

#include "document/chart_document.h"
#include "text/text_layout.h"

namespace pie_render {

// One warning for each family the document names that this machine has no
// font of, naming the family drawn instead.
std::vector<std::string> missingFontWarnings(const ChartDocument& document, const TextEngine& text);

}  // namespace pie_render

#endif
