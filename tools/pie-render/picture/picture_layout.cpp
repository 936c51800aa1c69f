#include "picture/picture_layout.h"

#include <algorithm>
#include <cmath>

#include "picture/centre_text.h"
#include "session/chart_facts.h"
#include "picture/chart_titles.h"
#include "picture/legend.h"

namespace pie_render {

PictureLayout layOutPicture(const ChartDocument& document, const TextEngine& engine) {
    PictureLayout layout;
    layout.plot = plotBounds(document.picture);
    placeChartTitles(document.extras, engine, layout.plot, layout.records);
    const LegendSpec& legend = document.extras.legend;
    if (legend.position != LegendPosition::none)
        placeLegend(legend, legendEntries(document.model, legend, document.clockwise), engine, layout.plot,
                    layout.records);
    return layout;
}

void placeOnPies(const ChartDocument& document, const std::vector<PieFacts>& pies, const ChartSession& session,
                 const TextEngine& engine, PictureLayout& layout) {
    placeCentreTexts(document, pies, engine, layout.records);
    layout.labelsShort = spreadLabels(document.labelLayout, pies, session.records(), layout.plot, engine,
                                        layout.labels, layout.records,
                                        {document.model.holePercent / 100.0, document.model.background});
}

PlotRect shrunkPlot(const PlotRect& plot, double radius, double shrink, double above) {
    // The quarter of the shorter side caps the shrink, so each side keeps at least half its length
    // however large `shrink` is.
    const int32_t by = int32_t(std::min(radius * shrink, std::min(plot.width, plot.height) / 4.0));
    PlotRect shrunk = plot;
    shrunk.left += by;
    shrunk.width -= 2 * by;
    // The bottom rises by the share of the room not wanted above: with `by` at 180, `above` 1
    // leaves it in place, 0.5 raises it by 180 and 0 by 360.
    shrunk.bottom += int32_t(std::lround(2 * by * (1 - std::clamp(above, 0.0, 1.0))));
    shrunk.height -= 2 * by;
    return shrunk;
}

std::vector<const DisplayRecord*> chartRecords(const ChartSession& session, const PictureLayout& layout) {
    return layout.labels.applied(session.records());
}

std::vector<const DisplayRecord*> pictureRecords(const ChartSession& session,
                                                 const PictureLayout& layout) {
    std::vector<const DisplayRecord*> records = chartRecords(session, layout);
    records.insert(records.end(), layout.records.records().begin(), layout.records.records().end());
    return records;
}

}  // namespace pie_render
