// Every font a chart document states, for the rules that apply to all of
// them: fonts that follow the picture's size (and, in text/missing_fonts.h,
// families this machine lacks).
#ifndef PIE_RENDER_DOCUMENT_FONTS_H
#define PIE_RENDER_DOCUMENT_FONTS_H

#include <string>
#include <vector>

#include "document/chart_document.h"

namespace pie_render {

// Calls visit(font) for each font of the document (const or not).
template <typename Document, typename Visit>
void forEachFont(Document& document, Visit visit) {
    auto runs = [&](auto& text) {
        for (auto& run : text)
            if (run.font) visit(*run.font);
    };
    auto piece = [&](auto& p) {
        if (p.font) visit(*p.font);
        if (p.richText) runs(*p.richText);
    };
    auto labels = [&](auto& l) {
        piece(l.name);
        piece(l.value);
        piece(l.percent);
    };
    auto& model = document.model;
    visit(model.titleFont);
    labels(model.labels);
    for (auto& entry : model.sliceLabels) labels(entry.second);
    for (auto& variant : model.labelVariants) labels(variant);
    for (auto& series : model.series)
        if (series.title) runs(*series.title);
    auto& extras = document.extras;
    for (auto* text : {&extras.title, &extras.subtitle, &extras.footnote})
        if (*text) runs(**text);
    visit(extras.legend.font);
    if (extras.centre) visit(extras.centre->font);
}

// The font engine makes no font past 65,535 units of the space it lays text
// out in, the logical units (kUnitsPerPixel a pixel, before the picture's
// scale): a larger one would be dropped with a warning and drawn as
// nothing. A document whose fonts pass this once sized is refused; a size
// the tool works out itself (a centre text made to fill its hole) is held
// to it.
constexpr int32_t kMaxFontUnits = 65535;

// The largest font of the document, in logical units and as drawn, in
// device pixels.
int32_t largestFontUnits(const ChartDocument& document);
double largestFontPixels(const ChartDocument& document);

// Multiplies every font's size by `factor` (at least one logical unit).
void scaleFonts(ChartDocument& document, double factor);


}  // namespace pie_render

#endif
