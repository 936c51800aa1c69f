// The legend: a swatch in each slice's fill and its text, in slice order,
// the other slice last, one legend for every pie of the picture.
#ifndef PIE_RENDER_LEGEND_H
#define PIE_RENDER_LEGEND_H

#include <string>
#include <vector>

#include "session/host_records.h"
#include "document/picture_extras.h"
#include "text/text_layout.h"

namespace pie_render {

struct LegendEntry {
    std::string text;
    refhost::Fill fill;
};

// From what pie-render hands the plug-in and answers it (describedPies in
// host_knowledge.h), before any layout: a category appears once, in the
// order of the first pie that shows it as a slice of its own, in that pie's
// fill, each pie read in its reading order (readingOrder in chart_facts.h:
// clockwise charts largest first); the other slice, when any pie has one,
// comes last in the first such pie's fill. Values and shares are the one
// pie's (the reader allows them only then).
std::vector<LegendEntry> legendEntries(const refhost::ChartModel& model, const LegendSpec& spec,
                                       bool clockwise);

// Lays the entries out at the legend's side of `area` (logical units, y up),
// in columns (left, right) or rows (top, bottom), as many as they need to
// fit, and takes the legend's room from the area.
void placeLegend(const LegendSpec& spec, const std::vector<LegendEntry>& entries,
                 const TextEngine& engine, PlotRect& area, HostRecords& out);

}  // namespace pie_render

#endif
