// The picture around the plug-in's chart: the title and subtitle, the
// footnote and the legend take their measured room from the margin's
// rectangle, and what is left is the plot rectangle handed to the plug-in.
#ifndef PIE_RENDER_PICTURE_LAYOUT_H
#define PIE_RENDER_PICTURE_LAYOUT_H

#include "document/chart_document.h"
#include "session/chart_session.h"
#include "session/host_records.h"
#include "picture/label_spread.h"
#include "text/text_layout.h"

namespace pie_render {

struct PictureLayout {
    PlotRect plot{};      // what the titles and legend leave; the plug-in's pies get it or less
    LabelShortfall labelsShort;
    HostRecords records;  // drawn after the plug-in's records
    FrameEdits labels;    // the plug-in's label frames as moved or shortened
};

PictureLayout layOutPicture(const ChartDocument& document, const TextEngine& engine);
// Once the plug-in has laid the pies out: the text placed on them; `pies`
// is what the host knows of the session (gatherFacts).
void placeOnPies(const ChartDocument& document, const std::vector<PieFacts>& pies, const ChartSession& session,
                 const TextEngine& engine, PictureLayout& layout);

// A single pie drawn smaller and off its centre, toward where its labels
// want room: the plot rectangle handed to the plug-in narrower by twice
// `shrink` of the radius `radius` the pie has in the whole plot, and lower
// by as much, taken from its top, its bottom or both as `above` of the room
// is wanted above the pie.
PlotRect shrunkPlot(const PlotRect& plot, double radius, double shrink, double above);

// The plug-in's records as drawn: its label frames where pie-render moved them.
std::vector<const DisplayRecord*> chartRecords(const ChartSession& session, const PictureLayout& layout);
// What the picture draws: the plug-in's records as drawn, then pie-render's own.
std::vector<const DisplayRecord*> pictureRecords(const ChartSession& session,
                                                 const PictureLayout& layout);

}  // namespace pie_render

#endif
