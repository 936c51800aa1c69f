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
    PlotRect plot{};
    HostRecords records;  // drawn after the plug-in's records
    FrameEdits labels;    // the plug-in's label frames as moved or shortened
};

PictureLayout layOutPicture(const ChartDocument& document, const TextEngine& engine);
// Once the plug-in has laid the pies out: the text placed on them.
void placeOnPies(const ChartDocument& document, const ChartSession& session,
                 const TextEngine& engine, PictureLayout& layout);

// The plug-in's records as drawn: its label frames where pie-render moved them.
std::vector<const DisplayRecord*> chartRecords(const ChartSession& session, const PictureLayout& layout);
// What the picture draws: the plug-in's records as drawn, then pie-render's own.
std::vector<const DisplayRecord*> pictureRecords(const ChartSession& session,
                                                 const PictureLayout& layout);

}  // namespace pie_render

#endif
