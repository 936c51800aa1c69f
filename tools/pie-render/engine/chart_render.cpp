#include "engine/chart_render.h"

#include "document/document_fonts.h"

#include <algorithm>
#include <memory>
#include <cmath>

#include "check/chart_check.h"
#include "document/memory_headroom.h"
#include "engine/chart_cost.h"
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

void paintChart(cairo_t* cr, const ChartDocument& document,
                const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                const PaintRules& rules) {
    const refhost::Rgba& background = document.model.background;
    cairo_set_source_rgba(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0,
                          background.a / 255.0);
    cairo_paint(cr);
    const Picture& picture = document.picture;
    useLogicalSpace(cr, deviceHeight(picture), picture.scale / kUnitsPerPixel);
    RecordPainter painter(cr, text, rules);
    for (const DisplayRecord* record : records) painter.paint(*record);
    painter.finish();
}

void sizeDocument(ChartDocument& document, const std::string& fileName,
                  const PictureRequest& request) {
    resizePicture(document, request.width, request.height, request.scale);
    const int width = deviceWidth(document.picture), height = deviceHeight(document.picture);
    if (std::max(width, height) > kMaxPictureSide)
        throw UsageError("at this scale the picture would exceed " +
                         std::to_string(kMaxPictureSide) + " on a side");
    if (2 * document.picture.margin >= std::min(document.picture.width, document.picture.height))
        throw UsageError("the picture is too small for the document's margin of " +
                         std::to_string(document.picture.margin));
    if (largestFontUnits(document) > kMaxFontUnits)
        throw UsageError("at this size the largest font would be drawn " +
                         std::to_string(std::lround(largestFontPixels(document))) + " pixels high, more than the " +
                         std::to_string(std::lround(std::floor(double(kMaxFontUnits) / kUnitsPerPixel * document.picture.scale))) +
                         " text may have at this scale");
    if (request.format) {
        const std::string problem = pictureSizeProblem(*request.format, width, height);
        if (!problem.empty()) throw DocumentError(documentName(fileName) + ": " + problem);
    }
}

namespace {

// `model` is the document's, or a copy that answers other explosion rooms.
// `shrink` (with the pie's `radius` in the whole plot and the share of room
// wanted `above` it) draws a single pie smaller and off its centre.
ServedDocument serveIn(const ChartDocument& document, std::unique_ptr<const refhost::ChartModel> ownModel,
                       CreatePiePlotFn create, const TextEngine& text, double shrink = 0, double radius = 0,
                       double above = 0.5) {
    ServedDocument served{layOutPicture(document, text), std::move(ownModel), nullptr, std::nullopt};
    const refhost::ChartModel& model = served.ownModel ? *served.ownModel : document.model;
    const PlotRect pies = shrink > 0 ? shrunkPlot(served.layout.plot, radius, shrink, above) : served.layout.plot;
    served.session = std::make_unique<ChartSession>(model, create, std::make_unique<PangoMeasurer>(text), pies);
    served.facts = gatherFacts(document.model, *served.session);
    placeOnPies(document, *served.facts, *served.session, text, served.layout);
    return served;
}

// The explosion room every pie of the session leaves: the largest asked.
int32_t explosionRoom(const std::vector<PieFacts>& pies, const ChartSession& session) {
    int32_t room = 0;
    for (const PieFacts& pie : pies) room = std::max(room, session.host().explosion(pie.index, -1));
    return room;
}

// The served model with every pie's explosion room set to `room`: the
// layout then draws each pie smaller about its own centre, in its own cell.
std::unique_ptr<const refhost::ChartModel> withExplosionRoom(const ChartDocument& document,
                                                             const ServedDocument& served, int32_t room) {
    auto model = std::make_unique<refhost::ChartModel>(served.ownModel ? *served.ownModel : document.model);
    for (refhost::Series& series : model->series) series.explosionAllowance = room;
    return model;
}

// Pies of a grid that come closer than the document's gap are served again
// with the explosion room that keeps it.
ServedDocument withGapBetweenPies(const ChartDocument& document, CreatePiePlotFn create, const TextEngine& text,
                                  ServedDocument served) {
    const int32_t gap = document.picture.pieGap * kUnitsPerPixel;
    std::vector<PieFacts> gathered;
    const auto room = explosionRoomForGap(factsOf(document, served, gathered), *served.session, gap);
    if (!room) return served;
    return serveIn(document, withExplosionRoom(document, served, *room), create, text);
}

constexpr double kPi = 3.14159265358979323846;

// Pies drawn again smaller cost a session each: only a chart this small tries it.
constexpr std::size_t kMostSlicesToShrink = 5000;

// The pie drawn smaller for its labels: at most to this part of its radius.
constexpr double kSmallestPie = 2.0 / 3;

// Whether `a` labels the chart better than `b`: fewer slices left without
// their label, then fewer notes without room under their pie, then fewer
// labels cut short.
bool labelsBetter(const LabelShortfall& a, const LabelShortfall& b) {
    if (a.leftOut != b.leftOut) return a.leftOut < b.leftOut;
    if (a.notesCramped != b.notesCramped) return a.notesCramped < b.notesCramped;
    return a.shortened < b.shortened;
}

// The least part of its radius each pie may be drawn at: the floor, and
// no smaller than keeps its thinnest slice's rim a pixel long (--check's
// thin slice).
double smallestPie(const std::vector<PieFacts>& pies) {
    double smallest = kSmallestPie;
    for (const PieFacts& pie : pies) {
        const double shortest = std::min(pie.rx, pie.ry);
        for (const SliceFacts& slice : pie.slices)
            if (slice.fraction > 0 && shortest > 0)
                smallest = std::max(smallest, 1.05 * kThinSliceArc / (2 * kPi * slice.fraction * shortest));
    }
    return smallest;
}

// Swaps in a better-labelled serving; the old session goes before the
// model it answers from.
void replaceServed(ServedDocument& served, ServedDocument&& better) {
    served.session.reset();
    served = std::move(better);
}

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
    std::size_t slices = 0;
    for (const refhost::Series& series : document.model.series) slices += series.values.size();
    // Room for labels comes from wrapped names, pieces on one line and
    // smaller fonts first (the label layout's own steps); then from smaller
    // pies, each about its centre in its cell, down to their floor; a pie
    // is drawn smaller only when that lets more labels stand.
    ServedDocument served = serveIn(document, nullptr, create, text);
    if (document.model.series.size() > 1) served = withGapBetweenPies(document, create, text, std::move(served));
    if (slices > kMostSlicesToShrink || served.layout.labelsShort.none()) return served;
    std::vector<PieFacts> gathered;
    const std::vector<PieFacts>& pies = factsOf(document, served, gathered);
    const double smallest = smallestPie(pies);
    const double factor = 100.0 / (100 + explosionRoom(pies, *served.session));
    // A single pie may also stand off its centre, toward the side where its
    // labels were left out, when that lets more of them stand.
    const LabelShortfall first = served.layout.labelsShort;
    const double above = first.leftOut == 0 ? 0.5 : double(first.leftOutAbove) / double(first.leftOut);
    const bool offCentre = pies.size() == 1 && !served.ownModel && std::abs(above - 0.5) > 0.1;
    const double radius = pies.empty() ? 0 : std::max(pies[0].rx, pies[0].ry);
    double last = 1;
    for (double size : {0.9, 0.8, kSmallestPie}) {
        size = std::max(size, smallest);
        if (size >= last - 1e-9) break;
        last = size;
        const auto room = int32_t(std::ceil(100 / (factor * size) - 100 - 1e-9));
        ServedDocument smaller = serveIn(document, withExplosionRoom(document, served, room), create, text);
        if (labelsBetter(smaller.layout.labelsShort, served.layout.labelsShort))
            replaceServed(served, std::move(smaller));
        if (served.layout.labelsShort.none()) break;
        if (!offCentre) continue;
        ServedDocument moved = serveIn(document, nullptr, create, text, 1 - size, radius, above);
        if (labelsBetter(moved.layout.labelsShort, served.layout.labelsShort)) replaceServed(served, std::move(moved));
        if (served.layout.labelsShort.none()) break;
    }
    return served;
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
std::function<void(cairo_t*)> chartPainter(const ChartDocument& document,
                                           const std::string& fileName, const ServedDocument& served,
                                           const std::vector<const DisplayRecord*>& records,
                                           const TextEngine& text) {
    std::vector<PieFacts> gathered;
    auto rules = std::make_shared<const PaintRules>(paintRules(
        document, records, [&]() -> const auto& { return factsOf(document, served, gathered); }));
    return [&document, &fileName, &records, &text, rules](cairo_t* cr) {
        setPdfTitle(cr, pdfTitle(document, fileName));
        paintChart(cr, document, records, text, *rules);
    };
}

// A PNG's pixels and what cairo and pango need to paint, there before
// they start.
void requirePaintingRoom(const ChartDocument& document, PictureFormat format) {
    const int width = deviceWidth(document.picture), height = deviceHeight(document.picture);
    const uint64_t pixels = pictureCost(format, width, height);
    requireHeadroom(pixels + kLibraryHeadroom, "painting the picture, " + std::to_string(width) + " x " +
                                                   std::to_string(height) + " (" + megabytes(pixels) + " of pixels)");
}

}  // namespace

void writeChartPicture(const ChartDocument& document, const std::string& fileName,
                       const ServedDocument& served, const TextEngine& text,
                       const PictureOutput& output) {
    const auto records = pictureRecords(*served.session, served.layout);
    requirePaintingRoom(document, output.format);
    if (output.format == PictureFormat::svg) {
        const SvgPieces svg = chartSvgPieces(document, served, records, text, output.svgUnit);
        writePictureText(output.path, {svg.opening, svg.body, SvgPieces::kClosing});
        return;
    }
    writePicture(output.path, output.format, deviceWidth(document.picture),
                 deviceHeight(document.picture), chartPainter(document, fileName, served, records, text),
                 output.encodeThreads, kScreenDotsPerInch * document.picture.scale);
}

std::string drawChartPicture(const ChartDocument& document, const std::string& fileName,
                             const ServedDocument& served, const TextEngine& text,
                             const PictureOutput& output) {
    const auto records = pictureRecords(*served.session, served.layout);
    requirePaintingRoom(document, output.format);
    if (output.format == PictureFormat::svg)
        return chartSvg(document, served, records, text, output.svgUnit);
    return drawPicture(output.format, deviceWidth(document.picture),
                       deviceHeight(document.picture),
                       chartPainter(document, fileName, served, records, text), output.encodeThreads,
                       kScreenDotsPerInch * document.picture.scale);
}

}  // namespace pie_render
