/*
 * Turns a chart document into a served chart and then into a picture. The document is sized and
 * checked first; serving then lays out the picture, opens a session on the plot and places the
 * text on the pies, repeating all of this with a smaller pie or more explosion room where the
 * first result does not fit. Drawing takes the records of the served chart and sends them either
 * to the SVG writer or to a cairo painter for PNG and PDF. Facts about the pies are kept with the
 * served chart or gathered again when they have been dropped, so both drawing paths ask factsOf
 * for them.
 */
#include "engine/chart_render.h"

#include "document/document_fonts.h"

#include <algorithm>
#include <memory>
#include <cmath>

#include "check/chart_check.h"
#include "session/chart_facts.h"
#include "document/json_reader.h"
#include "session/pango_measurer.h"
#include "paint/pdf_title.h"
#include "document/picture_size.h"
#include "document/size_scale.h"
#include "paint/record_painter.h"
#include "paint/svg_writer.h"
#include "picture/pie_gap.h"
#include "text/missing_fonts.h"

namespace pie_render {

// The background is painted before the coordinate change, so it covers the whole surface in device
// space. Records are painted in the order given, so later ones cover earlier ones.
void paintChart(cairo_t* cr, const ChartDocument& document,
                const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                const RimWalls* rims) {
    const refhost::Rgba& background = document.model.background;
    cairo_set_source_rgba(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0,
                          background.a / 255.0);
    cairo_paint(cr);
    const Picture& picture = document.picture;
    // Records are in logical units, kUnitsPerPixel to a picture pixel. At scale 2, that many units
    // therefore span two device pixels.
    useLogicalSpace(cr, deviceHeight(picture), picture.scale / kUnitsPerPixel);
    RecordPainter painter(cr, text);
    painter.shadeRims(rims);
    for (const DisplayRecord* record : records) painter.paint(*record);
    painter.finish();
}

ChartDocument prepareDocument(const std::string& fileName, const PictureRequest& request) {
    ChartDocument document = loadChart(fileName, request.data);
    sizeDocument(document, fileName, request);
    return document;
}

// Changes the document in place. The resize must come first, because every check after it reads
// the resulting size, margin or fonts.
void sizeDocument(ChartDocument& document, const std::string& fileName,
                  const PictureRequest& request) {
    resizePicture(document, request.width, request.height, request.scale);
    const int width = deviceWidth(document.picture), height = deviceHeight(document.picture);
    if (std::max(width, height) > kMaxPictureSide)
        throw UsageError("at this scale the picture would exceed " +
                         std::to_string(kMaxPictureSide) + " on a side");
    // The margin is taken from both sides, so a margin of 50 refuses a side of 100, while 101
    // leaves one pixel to draw in.
    if (2 * document.picture.margin >= std::min(document.picture.width, document.picture.height))
        throw UsageError("the picture is too small for the document's margin of " +
                         std::to_string(document.picture.margin));
    if (const double font = largestFontPixels(document); font > kMaxFontPixels)
        throw UsageError("at this size the largest font would be drawn " +
                         std::to_string(std::lround(font)) + " pixels high, more than the " +
                         std::to_string(int(kMaxFontPixels)) + " text may have");
    // Without a format no picture is encoded, so only the general limits above apply. A format's
    // own limit is reported as a DocumentError, the others as a UsageError.
    if (request.format) {
        const std::string problem = pictureSizeProblem(*request.format, width, height);
        if (!problem.empty()) throw DocumentError(documentName(fileName) + ": " + problem);
    }
}

namespace {

// `model` is the document's, or a copy that answers other explosion rooms.
ServedDocument serveIn(const ChartDocument& document, const refhost::ChartModel& model, CreatePiePlotFn create,
                       const TextEngine& text, double shrink, double radius, double above, bool smallerFonts) {
    // The order is fixed: the layout gives the plot, the session needs the plot, the facts come
    // from the session, and placing the text needs all three and changes the layout. With `shrink`
    // at 0 the whole plot is used, and `radius` and `above` have no effect.
    ServedDocument served{layOutPicture(document, text), nullptr, nullptr, std::nullopt};
    const PlotRect pies = shrink > 0 ? shrunkPlot(served.layout.plot, radius, shrink, above) : served.layout.plot;
    served.session = std::make_unique<ChartSession>(model, create, std::make_unique<PangoMeasurer>(text), pies);
    served.facts = gatherFacts(document.model, *served.session);
    placeOnPies(document, *served.facts, *served.session, text, served.layout, smallerFonts);
    return served;
}

// Pies of a grid that come closer than the document's gap are served again
// with the explosion room that keeps it.
ServedDocument withGapBetweenPies(const ChartDocument& document, CreatePiePlotFn create, const TextEngine& text,
                                  ServedDocument served) {
    // The gap is given in picture pixels and compared in logical units.
    const int32_t gap = document.picture.pieGap * kUnitsPerPixel;
    std::vector<PieFacts> gathered;
    const auto room = explosionRoomForGap(factsOf(document, served, gathered), *served.session, gap);
    if (!room) return served;
    // On the heap, the copy keeps its address when its ownership moves into the result, so the
    // session can go on answering from it.
    auto spaced = std::make_unique<refhost::ChartModel>(document.model);
    for (refhost::Series& series : spaced->series) series.explosionAllowance = *room;
    ServedDocument again = serveIn(document, *spaced, create, text, 0, 0, 0.5, true);
    again.ownModel = std::move(spaced);
    return again;
}

constexpr double kPi = 3.14159265358979323846;

// Pies drawn again smaller cost a session each: only a chart this small tries it.
constexpr std::size_t kMostSlicesToShrink = 5000;

}  // namespace

std::vector<std::string> documentWarnings(const ChartDocument& document, const TextEngine& text,
                                          bool drawing) {
    // The font lookup is the only part that needs the text engine, so a caller that has already
    // done it can use the other overload.
    return documentWarnings(document, missingFontWarnings(document, text), drawing);
}

std::vector<std::string> documentWarnings(const ChartDocument& document, std::vector<std::string> missingFonts,
                                          bool drawing) {
    // The order is the document's own warnings, then the compressed scale, then missing fonts. The
    // list starts as a copy, so the document stays unchanged and can be asked again.
    std::vector<std::string> warnings = document.warnings;
    if (const auto sizes = compressedSizes(document.model); sizes && drawing)
        warnings.push_back(compressionWarning(document.model, *sizes));
    for (std::string& warning : missingFonts) warnings.push_back(std::move(warning));
    return warnings;
}

// The reference returned points into `served` or into `gathered`, so both must outlive its use.
// `gathered` is filled only when the facts were dropped.
const std::vector<PieFacts>& factsOf(const ChartDocument& document, const ServedDocument& served,
                                     std::vector<PieFacts>& gathered) {
    if (served.facts) return *served.facts;
    gathered = gatherFacts(document.model, *served.session);
    return gathered;
}

ServedDocument serveDocument(const ChartDocument& document, CreatePiePlotFn create,
                             const TextEngine& text) {
    // Values are counted over all series, but the count decides something only for a chart with
    // one series.
    std::size_t slices = 0;
    for (const refhost::Series& series : document.model.series) slices += series.values.size();
    const bool shrinkable = document.model.series.size() == 1 && slices <= kMostSlicesToShrink;
    // Room for labels comes first from a smaller pie, down to its floor;
    // then from smaller fonts, "…" and labels left out, at the floor.
    ServedDocument served = serveIn(document, document.model, create, text, 0, 0, 0.5, !shrinkable);
    // Charts with several series are never shrunk here; only their spacing may cause a second
    // serving. A chart too large to shrink has already been allowed smaller fonts, so its first
    // serving is final.
    if (document.model.series.size() > 1) return withGapBetweenPies(document, create, text, std::move(served));
    if (!shrinkable || served.layout.labelsShort.none()) return served;
    std::vector<PieFacts> gathered;
    const std::vector<PieFacts>& pies = factsOf(document, served, gathered);
    // With a single series, the first pie stands for the chart. The larger half-axis is the radius
    // that shrinking works from, while the smaller one limits the rim length below.
    const double radius = pies.empty() ? 0 : std::max(pies[0].rx, pies[0].ry);
    // No smaller than keeps its thinnest slice's rim a pixel long (--check's thin slice).
    double thinnest = 1;
    // Slices with a zero fraction have no rim to preserve and would otherwise make the limit
    // infinite.
    for (const PieFacts& pie : pies)
        for (const SliceFacts& slice : pie.slices)
            if (slice.fraction > 0) thinnest = std::min(thinnest, slice.fraction);
    const double shortest = pies.empty() ? 0 : std::min(pies[0].rx, pies[0].ry) / radius;
    // `shortest * radius` is the smaller half-axis, so the divisor is the thinnest slice's
    // shortest rim at full size. If that rim is twice 1.05 * kThinSliceArc, the pie may go down to
    // 0.5 of its size, unless kSmallestPie is higher.
    const double smallest = std::max(kSmallestPie, 1.05 * kThinSliceArc / (2 * kPi * thinnest * shortest * radius));
    // The room goes where labels were left out: above the pie, below or both.
    const LabelShortfall& first = served.layout.labelsShort;
    // The share of the freed room that goes above the pie: with 3 of 4 missing labels above, it is
    // 0.75. When labels fell short but none was left out, the room is split evenly.
    const double above = first.leftOut == 0 ? 0.5 : double(first.leftOutAbove) / double(first.leftOut);
    double floor = 0;
    // Each step is tried at full font size, and the first that fits every label wins. If
    // `smallest` is 0.85, the step 0.1 (0.9 of the size) is tried and 0.2 (0.8) ends the loop,
    // leaving `floor` at 0.1.
    for (const double shrink : {0.1, 0.2, 1 - kSmallestPie}) {
        if (1 - shrink < smallest) break;
        floor = shrink;
        ServedDocument smaller = serveIn(document, document.model, create, text, shrink, radius, above, false);
        if (smaller.layout.labelsShort.none()) return smaller;
    }
    // Reached when even the first step was too much: with `smallest` at 0.95, the pie still gives
    // up 0.05. From 1 upwards nothing can be given up, and only the fonts and labels yield.
    if (floor == 0 && smallest < 1) floor = 1 - smallest;
    return serveIn(document, document.model, create, text, floor, radius, above, true);
}

namespace {

std::string chartSvg(const ChartDocument& document, const ServedDocument& served,
                     const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                     SvgUnit unit) {
    std::vector<PieFacts> gathered;
    const std::vector<PieFacts>& pies = factsOf(document, served, gathered);
    return writeSvg(document, pies, records, text, unit);
}

SvgPieces chartSvgPieces(const ChartDocument& document, const ServedDocument& served,
                         const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                         SvgUnit unit) {
    // Declared here because the facts passed on may refer to it.
    std::vector<PieFacts> gathered;
    return svgPieces(document, factsOf(document, served, gathered), records, text, unit);
}

// Paints a PNG's or PDF's surface.
// With "rimShading", the painter is handed the rim walls the session drew.
std::function<void(cairo_t*)> chartPainter(const ChartDocument& document,
                                           const std::string& fileName, const ServedDocument& served,
                                           const std::vector<const DisplayRecord*>& records,
                                           const TextEngine& text) {
    // std::function needs a copyable callable, so the walls are held by a shared pointer that
    // copies of the painter have in common. Without rim shading they stay empty.
    auto rims = std::make_shared<RimWalls>();
    if (document.rimShading) {
        std::vector<PieFacts> gathered;
        *rims = rimWalls(factsOf(document, served, gathered), served.session->records());
    }
    // Apart from the walls, everything is captured by reference, so the painter must run before
    // the caller's document, name, records and engine go away. Both callers use it within the call
    // that creates it.
    return [&document, &fileName, &records, &text, rims](cairo_t* cr) {
        setPdfTitle(cr, pdfTitle(document, fileName));
        paintChart(cr, document, records, text, rims.get());
    };
}

}  // namespace

void writeChartPicture(const ChartDocument& document, const std::string& fileName,
                       const ServedDocument& served, const TextEngine& text,
                       const PictureOutput& output) {
    const auto records = pictureRecords(*served.session, served.layout);
    if (output.format == PictureFormat::svg) {
        // The SVG is written as separate pieces, so it need not first be joined into one string.
        const SvgPieces svg = chartSvgPieces(document, served, records, text, output.svgUnit);
        writePictureText(output.path, {svg.opening, svg.body, SvgPieces::kClosing});
        return;
    }
    // The resolution follows the scale: at scale 2 the picture has twice the pixels and states 192
    // dots per inch, so its printed size is unchanged.
    writePicture(output.path, output.format, deviceWidth(document.picture),
                 deviceHeight(document.picture), chartPainter(document, fileName, served, records, text),
                 output.encodeThreads, kScreenDotsPerInch * document.picture.scale);
}

std::string drawChartPicture(const ChartDocument& document, const std::string& fileName,
                             const ServedDocument& served, const TextEngine& text,
                             const PictureOutput& output) {
    // Uses the same records, painter and resolution as the file version, so changes to one path
    // belong in the other too.
    const auto records = pictureRecords(*served.session, served.layout);
    if (output.format == PictureFormat::svg)
        return chartSvg(document, served, records, text, output.svgUnit);
    return drawPicture(output.format, deviceWidth(document.picture),
                       deviceHeight(document.picture),
                       chartPainter(document, fileName, served, records, text), output.encodeThreads,
                       kScreenDotsPerInch * document.picture.scale);
}

}  // namespace pie_render
