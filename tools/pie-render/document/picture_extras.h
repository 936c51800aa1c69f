// What a chart document adds around the plug-in's chart: a title, subtitle
// and footnote for the whole picture, a legend, and a centre text for
// doughnuts. pie-render lays these out and draws them itself.
#ifndef PIE_RENDER_PICTURE_EXTRAS_H
#define PIE_RENDER_PICTURE_EXTRAS_H

#include <optional>
#include <string>

#include "document/json_reader.h"
#include "refhost/ref_host.h"

namespace pie_render {

enum class LegendPosition { none, right, bottom, left, top };

struct LegendSpec {
    LegendPosition position = LegendPosition::none;
    bool name = true, value = false, percent = false;
    refhost::Font font;
    // Stated, else the chart's value and percent labels' formats, so that a
    // number reads the same in the legend as on its slice.
    refhost::NumberStyle valueFormat, percentFormat;
};

// "{total}" in the text stands for the pie's total, written in `format`
// (stated, else the chart's value labels' format).
struct CentreTextSpec {
    std::string text = "{total}";
    refhost::Font font;
    bool sizeStated = false;  // the font's size is the document's, not fitted to the hole
    refhost::NumberStyle format;
};

struct PictureExtras {
    std::optional<refhost::RichText> title, subtitle, footnote;
    LegendSpec legend;
    std::optional<CentreTextSpec> centre;
};

// The centre text with "{total}" replaced by `total` in its format. The
// reader refuses a document where this would pass the string limit
// (kMaxStringBytes) for any pie.
std::string centreTextFor(const CentreTextSpec& spec, double total);

// A pie's total: the one the document gives, or the sum of its values.
double seriesTotal(const refhost::Series& series);

// A text's runs as one line: line breaks become spaces.
std::string plainText(const refhost::RichText& text);

// Reads them from the document's root; with a legend whose "nameLabels" is
// false, turns the name pieces of every label level off.
void readPictureExtras(const JsonCursor& root, PictureExtras& extras, refhost::ChartModel& model);

}  // namespace pie_render

#endif
