/*
 * Takes one document from raw bytes to a finished picture and collects what went wrong as a list
 * of strings. runDocument parses the bytes, lets requestFor turn the last byte into a size, scale
 * and format, and drops inputs with too many slices or a size that sizePicture cannot fit.
 * drawAndCheck then opens a session, checks the chart, makes the picture and closes the session,
 * adding to the same list. Refusals of the document or by the plug-in return quietly, while other
 * exceptions while reading or drawing become problems.
 */
#include "document_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include <cairo.h>

#include "check/chart_check.h"
#include "engine/chart_render.h"
#include "paint/picture_file.h"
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

std::size_t sliceCount(const refhost::ChartModel& model) {
    // A chart without categories still counts one slice per series, so a long series list cannot
    // slip under the limit as a product of zero.
    return model.series.size() * std::max<std::size_t>(model.categories.size(), 1);
}

// What the command line would ask, chosen by the input's last byte so that
// the fuzzer reaches every kind: the document's size or another (one side
// or both, fonts following), a scale, and the picture's format.
struct Request {
    std::optional<int> width, height;
    std::optional<double> scale;
    pie_render::PictureFormat format = pie_render::PictureFormat::png;
};

Request requestFor(const uint8_t* data, std::size_t size) {
    // The byte is also the document's last character, and an empty input counts as 0. A text
    // ending in a closing brace (125) keeps its own size and makes SVG, since 125 % 5 is 0 and 125
    // / 5 % 3 is 1; one ending in a space (32) asks for a height of 30 + 10 * 40 = 430 and makes
    // PNG.
    const unsigned choice = size > 0 ? data[size - 1] : 0;
    Request request;
    switch (choice % 5) {
        case 1: request.width = 40 + int(choice % 7) * 60; break;
        case 2: request.height = 30 + int(choice % 11) * 40; break;
        case 3: request.width = 500; request.height = 120; break;  // fonts by the height's factor
        case 4: request.scale = 0.5 + (choice % 4) * 0.75; break;
        default: break;
    }
    const pie_render::PictureFormat formats[] = {pie_render::PictureFormat::png,
                                                 pie_render::PictureFormat::svg,
                                                 pie_render::PictureFormat::pdf};
    request.format = formats[(choice / 5) % 3];
    return request;
}

// Sized as pie-render's main sizes it, then made to fit the fuzzer's bound
// the same way (a larger picture is resized, its fonts with it); false
// where the main would refuse it.
bool sizePicture(pie_render::ChartDocument& document, const Request& request) {
    try {
        pie_render::resizePicture(document, request.width, request.height, request.scale);
    } catch (const std::exception&) {
        return false;
    }
    pie_render::Picture& picture = document.picture;
    if (picture.scale > 4) return false;
    const double side = std::max(pie_render::deviceWidth(picture), pie_render::deviceHeight(picture));
    // A longest device side of 1024 gives a factor of 0.5, so a 1000 by 600 picture is asked for
    // again at 500 by 300. The floor of 1 keeps a thin picture's short side from truncating to 0.
    if (side > kMaxDrawnSide) {
        const double factor = kMaxDrawnSide / side;
        pie_render::resizePicture(document, std::max(1, int(picture.width * factor)),
                                  std::max(1, int(picture.height * factor)), std::nullopt);
    }
    if (std::max(pie_render::deviceWidth(picture), pie_render::deviceHeight(picture)) > kMaxDrawnSide)
        return false;
    // The margins on both sides must leave some room: a margin of 20 in a picture 40 high is
    // refused, since 40 is not less than 40.
    return 2 * picture.margin < std::min(picture.width, picture.height);
}

bool looksLike(pie_render::PictureFormat format, const std::string& bytes) {
    switch (format) {
        case pie_render::PictureFormat::png: return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
        // The tag may follow an XML declaration, so it is searched for anywhere, while the PNG and
        // PDF marks must stand at the very start.
        case pie_render::PictureFormat::svg: return bytes.find("<svg") != std::string::npos;
        case pie_render::PictureFormat::pdf: return bytes.rfind("%PDF-", 0) == 0;
    }
    return false;
}

// As pie-render does it: the picture's own text laid out around the plot,
// the plug-in's chart in it, the check, and the picture's bytes.
void drawAndCheck(const pie_render::ChartDocument& document, const Request& request,
                  CreatePiePlotFn create, const pie_render::TextEngine& text,
                  std::vector<std::string>& problems) {
    pie_render::documentWarnings(document, text, true);
    const pie_render::ServedDocument served = pie_render::serveDocument(document, create, text);
    const pie_render::ChartSession& session = *served.session;
    const auto pies = pie_render::gatherFacts(document.model, session);
    const auto findings =
        pie_render::checkChart(document.model, pies, session.records(), session.bounds());
    // Both reports are built and thrown away; they run so that an exception or sanitizer report in
    // them shows. The replace handler substitutes for invalid UTF-8, on which dump would otherwise
    // throw.
    pie_render::reportText(findings);
    pie_render::reportJson({"fuzz.json", document.picture.width, document.picture.height,
                            session.bounds()},
                           findings)
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string bytes = pie_render::drawChartPicture(
        document, "fuzz.json", served, text, {"", request.format, pie_render::SvgUnit::px, 1});
    if (!looksLike(request.format, bytes))
        problems.push_back(std::string("the picture writer made no ") +
                           pie_render::extensionOf(request.format));
    // Closed last, since the check and the picture both still use the session.
    for (const std::string& complaint : served.session->close())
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
    const Request request = requestFor(data, size);
    // The slice count is tested first, so an oversized chart is never resized. sizePicture changes
    // the document in place, and drawAndCheck draws it at the new size.
    if (sliceCount(document.model) > kMaxSlices || !sizePicture(document, request)) return problems;
    try {
        drawAndCheck(document, request, create, text, problems);
    } catch (const pie_render::SessionError&) {
        // The plug-in refused the chart or could not draw it: pie-render says so.
    } catch (const pie_render::PictureError& error) {
        problems.push_back(std::string("the picture could not be made: ") + error.what());
    } catch (const std::exception& error) {
        problems.push_back(std::string("drawing threw: ") + error.what());
    }
    return problems;
}

}  // namespace dornafuzz
