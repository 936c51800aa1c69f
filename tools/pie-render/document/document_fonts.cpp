#include "document/document_fonts.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

void scaleFonts(ChartDocument& document, double factor) {
    forEachFont(document, [factor](refhost::Font& font) {
        font.height = static_cast<int32_t>(std::max(1.0, std::round(font.height * factor)));
    });
}

}  // namespace pie_render
