#include "document/document_fonts.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

int32_t largestFontUnits(const ChartDocument& document) {
    int32_t largest = 0;
    forEachFont(document, [&largest](const refhost::Font& font) { largest = std::max(largest, font.height); });
    return largest;
}

double largestFontPixels(const ChartDocument& document) {
    return double(largestFontUnits(document)) / kUnitsPerPixel * document.picture.scale;
}

void scaleFonts(ChartDocument& document, double factor) {
    forEachFont(document, [factor](refhost::Font& font) {
        // The floor keeps a small factor from rounding a height to 0.
        font.height = static_cast<int32_t>(std::max(1.0, std::round(font.height * factor)));
    });
}

}  // namespace pie_render
