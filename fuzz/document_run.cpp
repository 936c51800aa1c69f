#include "document_run.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <cairo.h>

#include "check/chart_check.h"
#include "document/chart_document.h"
#include "session/chart_facts.h"
#include "session/chart_session.h"
#include "document/document_fonts.h"
#include "text/missing_fonts.h"
#include "document/json_reader.h"
#include "session/pango_measurer.h"
#include "picture/picture_layout.h"
#include "document/picture_size.h"
#include "paint/record_painter.h"
#include "paint/svg_writer.h"

namespace dornafuzz {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

std::size_t sliceCount(const refhost::ChartModel& model) {
    return model.series.size() * std::max<std::size_t>(model.categories.size(), 1);
}

// As pie-render's main: a margin that leaves no plot is refused there.
bool fitPicture(pie_render::Picture& picture) {
    picture.width = std::min(picture.width, kMaxDrawnSide);
    picture.height = std::min(picture.height, kMaxDrawnSide);
    picture.scale = std::min(picture.scale, 1.0);
    return 2 * picture.margin < std::min(picture.width, picture.height);
}

void paint(const pie_render::ChartDocument& document,
           const std::vector<const DisplayRecord*>& records, const pie_render::TextEngine& text,
           std::vector<std::string>& problems) {
    const pie_render::Picture& picture = document.picture;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pie_render::deviceWidth(picture),
                                               pie_render::deviceHeight(picture)),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    pie_render::useLogicalSpace(cr.get(), pie_render::deviceHeight(picture),
                                picture.scale / pie_render::kUnitsPerPixel);
    pie_render::RecordPainter painter(cr.get(), text);
    for (const DisplayRecord* record : records) painter.paint(*record);
    painter.finish();
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        problems.push_back(std::string("painting left the context in error: ") +
                           cairo_status_to_string(cairo_status(cr.get())));
}

// As pie-render does it: the picture's own text laid out around the plot,
// the plug-in's chart in it, the check, the picture and the SVG.
void drawAndCheck(const pie_render::ChartDocument& document, CreatePiePlotFn create,
                  const pie_render::TextEngine& text, std::vector<std::string>& problems) {
    pie_render::missingFontWarnings(document, text);
    pie_render::PictureLayout layout = pie_render::layOutPicture(document, text);
    pie_render::ChartSession session(document.model, create,
                                     std::make_unique<pie_render::PangoMeasurer>(text), layout.plot);
    pie_render::placeOnPies(document, session, text, layout);
    const auto pies = pie_render::gatherFacts(document.model, session);
    const auto findings =
        pie_render::checkChart(document.model, pies, session.records(), session.bounds());
    pie_render::reportText(findings);
    pie_render::reportJson({"fuzz.json", document.picture.width, document.picture.height,
                            session.bounds()},
                           findings)
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto records = pie_render::pictureRecords(session, layout);
    paint(document, records, text, problems);
    const std::string svg =
        pie_render::writeSvg(document, pies, records, text, pie_render::SvgUnit::px);
    if (svg.find("<svg") == std::string::npos)
        problems.push_back("the SVG writer wrote no <svg> element");
    for (const std::string& complaint : session.close())
        problems.push_back("the host saw: " + complaint);
}

}  // namespace

std::vector<std::string> runDocument(const uint8_t* data, std::size_t size,
                                     CreatePiePlotFn create,
                                     const pie_render::TextEngine& text) {
    std::vector<std::string> problems;
    if (size > kMaxDocumentBytes) return problems;
    pie_render::ChartDocument document;
    try {
        document = pie_render::readChartDocument(
            pie_render::parseDocument(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const pie_render::DocumentError&) {
        return problems;
    } catch (const std::exception& error) {
        problems.push_back(std::string("the reader threw something other than a document error: ") +
                           error.what());
        return problems;
    }
    if (sliceCount(document.model) > kMaxSlices || !fitPicture(document.picture)) return problems;
    try {
        drawAndCheck(document, create, text, problems);
    } catch (const pie_render::SessionError&) {
        // The plug-in refused the chart or could not draw it: pie-render says so.
    } catch (const std::exception& error) {
        problems.push_back(std::string("drawing threw: ") + error.what());
    }
    return problems;
}

}  // namespace dornafuzz
