// A doughnut's centre text (its total, say), fitted inside the hole: without
// a size in the document, sized to about half the hole's width; made
// smaller until it fits, and left out when it would have to be too small
// to read.
#ifndef PIE_RENDER_CENTRE_TEXT_H
#define PIE_RENDER_CENTRE_TEXT_H

#include <string>
#include <vector>

#include "document/chart_document.h"
#include "session/chart_facts.h"
#include "session/host_records.h"
#include "text/text_layout.h"

namespace pie_render {

// One frame per pie with room, centred on the pie, whose box lies inside
// the ellipse of the hole. Each distinct text is written out and fitted
// once for each size of hole.
void placeCentreTexts(const ChartDocument& document, const std::vector<PieFacts>& pies,
                      const TextEngine& engine, HostRecords& out);

}  // namespace pie_render

#endif
