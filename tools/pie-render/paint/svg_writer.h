// The chart as an accessible SVG document, written from the record stream:
// the same shapes and gradients as the cairo pictures, the chart's title and
// description at the top, each slice's shapes in a group that names its
// series, category, value and share, and above every shape a layer of labels
// and titles as real text, each frame's group naming (data-for) the slice's
// or pie's group it belongs to.
#ifndef PIE_RENDER_SVG_WRITER_H
#define PIE_RENDER_SVG_WRITER_H

#include <string>
#include <vector>

#include "document/chart_document.h"
#include "session/chart_facts.h"
#include "text/text_layout.h"

namespace pie_render {

// The unit of the root's width and height: px shows the picture in a
// browser at the PNG's size; pt at the PDF's (4/3 as large on screen).
enum class SvgUnit { px, pt };

// Records are grouped by the pie and slice they are tagged with (see
// record_tags.h); runs of records of one slice become one group.
std::string writeSvg(const ChartDocument& document, const std::vector<PieFacts>& pies,
                     const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                     SvgUnit unit);

// The same document in the order it is written out: the root's opening with
// the title, description, definitions and background, then the body (every
// shape and label: nearly all of a large chart's picture), then kClosing. A
// file takes them one after the other, never joined in memory.
struct SvgPieces {
    static constexpr const char* kClosing = "</svg>\n";
    std::string opening, body;
};
SvgPieces svgPieces(const ChartDocument& document, const std::vector<PieFacts>& pies,
                    const std::vector<const DisplayRecord*>& records, const TextEngine& text, SvgUnit unit);

// The chart's title ("Pie chart: 2024, 2014") and description (the
// document's description, then every pie's slices with values and shares,
// in the pie's reading order: largest first when sorted, either way round;
// the numbers as the document's legend and labels write them).
std::string chartTitle(const std::vector<PieFacts>& pies);
std::string chartDescription(const std::string& documentDescription,
                             const std::vector<PieFacts>& pies, const ChartDocument& document);

}  // namespace pie_render

#endif
