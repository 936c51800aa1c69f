/*
 * Places title, subtitle and footnote in turn, each fitted to the room the earlier ones left,
 * because every placed text shrinks the caller's area. A text that cannot be fitted is skipped and
 * takes no room.
 */
#include "picture/chart_titles.h"

#include <algorithm>

#include "picture/text_fit.h"

namespace pie_render {

namespace {

int32_t emOf(const refhost::RichText& runs) {
    int32_t em = 0;
    for (const refhost::RichRun& run : runs)
        if (run.font) em = std::max(em, run.font->height);
    return em;
}

enum class Edge { top, bottom };

// The text at one edge of the area, which shrinks by the text and a gap.
void placeAtEdge(const refhost::RichText& runs, Edge edge, bool centred, double gapInEms,
                 const TextEngine& engine, PlotRect& area, HostRecords& out) {
    const auto fitted = fitRuns(engine, runs, area.width, area.height, 0);
    if (!fitted) return;
    const TextSize size = fitted->size;
    const int32_t left = centred ? area.left + (area.width - size.width) / 2 : area.left;
    // The gap follows the fitted font height, so it shrinks with the text. The cap stops the
    // area's height going negative: with 100 left, a text 90 high and a gap of 24 take 100, not
    // 114.
    const int32_t taken = std::min(area.height, size.height + int32_t(gapInEms * emOf(fitted->runs)));
    if (edge == Edge::top) {
        const int32_t top = area.bottom + area.height;
        out.frame(frameBox(left, top - size.height, left + size.width, top), fitted->runs);
    } else {
        out.frame(frameBox(left, area.bottom, left + size.width, area.bottom + size.height),
                  fitted->runs);
        // With y up, only a text at the bottom moves the origin; one at the top just loses height.
        area.bottom += taken;
    }
    area.height -= taken;
}

}  // namespace

void placeChartTitles(const PictureExtras& extras, const TextEngine& engine, PlotRect& area,
                      HostRecords& out) {
    out.setTag({kNoTag, kPictureTextTag});
    const double gapBelowTitle = extras.subtitle ? 0.3 : 0.6;
    if (extras.title) placeAtEdge(*extras.title, Edge::top, true, gapBelowTitle, engine, area, out);
    if (extras.subtitle) placeAtEdge(*extras.subtitle, Edge::top, true, 0.8, engine, area, out);
    if (extras.footnote) placeAtEdge(*extras.footnote, Edge::bottom, false, 0.8, engine, area, out);
}

}  // namespace pie_render
