#include "engine/chart_run.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <optional>
#include <string>
#include <system_error>

#include "check/chart_check.h"
#include "document/memory_headroom.h"
#include "document/utf8_text.h"
#include "engine/chart_cost.h"
#include "document/json_reader.h"
#include "session/chart_facts.h"
#include "session/plugin_modules.h"
#include "session/plugin_path.h"
#include "text/missing_fonts.h"

namespace pie_render {

namespace {

// Fontconfig's configuration and font list are process-wide and take it
// longer to read than a small chart takes to draw: read once, on a thread of
// their own while the first document is read and served, and waited for when
// a thread's text engine is first used rather than raced for by several.
std::shared_future<void> fontconfigLoaded() {
    static const std::shared_future<void> loaded = [] {
        // Fontconfig crashes when memory runs out while it reads its
        // configuration: the room for it (and its thread) is made sure of
        // first, else this run is out of memory and the next one tries again.
        requireHeadroom(kFirstLayoutHeadroom, "loading the font configuration");
        try {
            return std::async(std::launch::async, [] { FcInit(); }).share();
        } catch (const std::system_error&) {  // no thread to spare: here and now
            FcInit();
            std::promise<void> done;
            done.set_value();
            return done.get_future().share();
        }
    }();
    return loaded;
}

// This thread's own font map and context, made when the first text is
// measured; each chart starts with none of the last chart's sizes.
const TextEngine& threadTextEngineForNewChart() {
    thread_local TextEngine text([] { fontconfigLoaded().wait(); });
    text.forgetSizes();
    return text;
}

// A pie the layout left no room draws nothing, and a picture without its
// pies must not pass for the chart: said whenever a picture is drawn (the
// check reports each such pie itself).
std::optional<std::string> noRoomWarning(const ChartDocument& document, const std::vector<PieFacts>& pies) {
    std::size_t without = 0;
    const PieFacts* first = nullptr;
    for (const PieFacts& pie : pies) {
        if ((pie.drawn && pie.hasRoom()) || pie.slices.empty()) continue;
        if (without++ == 0) first = &pie;
    }
    if (without == 0) return std::nullopt;
    return std::to_string(without) + " of " + std::to_string(pies.size()) + " pies have no room at " +
           std::to_string(document.picture.width) + " x " + std::to_string(document.picture.height) +
           " and are not drawn (the first: " + shownText(pieName(*first)) +
           "); a larger picture, fewer pies or fewer labels and titles give them room";
}

ChartDocument sizedDocument(std::string text, const ChartJob& job) {
    holdFailureReserve();
    fontconfigLoaded();  // under way while the text is read
    ChartDocument document = parseChart(text, job.fileName, job.request.data);
    sizeDocument(document, job.fileName, job.request);
    return document;
}

}  // namespace

ChartRun::ChartRun(std::string text, ChartJob job, WarningSink warn)
    : job_(std::move(job)),
      warn_(std::move(warn)),
      document_(sizedDocument(std::move(text), job_)),
      text_(threadTextEngineForNewChart()),
      served_(serve()) {}

// Whether the document's fonts are installed is asked while the chart is
// served: on a thread of its own, with a font map of its own, while this
// thread's engine has none (making one waits for fontconfig, and a chart
// that measures no text never needs it); else with that engine, when asked.
std::future<std::vector<std::string>> ChartRun::lookUpFonts() const {
    if (!text_.ready()) {
        try {
            return std::async(std::launch::async, [this] {
                fontconfigLoaded().wait();
                const TextEngine engine;
                return missingFontWarnings(document_, engine);
            });
        } catch (const std::system_error&) {  // no thread to spare
        }
    }
    return std::async(std::launch::deferred, [this] { return missingFontWarnings(document_, text_); });
}

ServedDocument ChartRun::serve() const {
    const CreatePiePlotFn create =
        loadPlugin(job_.pluginPath.empty() ? defaultPluginPath() : job_.pluginPath);
    if (job_.admit) job_.admit(document_);
    const std::optional<PictureFormat> format =
        job_.forCheck ? std::nullopt : job_.request.format;
    const ChartCost cost = expectedCost(document_, format);
    // The picture's layout is pango's first (the legend, titles): its thread too.
    requireHeadroom(cost.total() + kFirstLayoutHeadroom,
                    cost.described(document_, format) + ", " + megabytes(kFirstLayoutHeadroom) +
                        " for the text and drawing libraries");
    // The warnings come before anything else is said, but are told once the
    // chart is served (or has failed to be).
    std::future<std::vector<std::string>> missingFonts = lookUpFonts();
    const auto warn = [&] {
        for (const std::string& warning : documentWarnings(document_, missingFonts.get(), !job_.forCheck))
            warn_(warning);
    };
    try {
        ServedDocument served = serveDocument(document_, create, text_);
        std::optional<std::string> noRoom;
        if (!job_.forCheck) noRoom = noRoomWarning(document_, *served.facts);
        // Kept for an SVG or the check, which read them again; a PNG or PDF does not.
        if (!job_.forCheck && job_.request.format != PictureFormat::svg) served.facts.reset();
        warn();
        if (noRoom) warn_(*noRoom);
        return served;
    } catch (...) {
        if (missingFonts.valid()) warn();
        throw;
    }
}

CheckOutcome ChartRun::check(bool json) const {
    const ChartSession& session = *served_.session;
    std::vector<PieFacts> gathered;
    const std::vector<PieFacts>& pies = factsOf(document_, served_, gathered);
    // The labels where they are drawn, moved apart or not, and the picture
    // as drawn for its geometry.
    const auto drawnRecords = pictureRecords(session, served_.layout);
    DrawnChart drawn{&drawnRecords, &session.records(), &text_, document_.picture.width * kUnitsPerPixel,
                     document_.picture.height * kUnitsPerPixel};
    drawn.edits = &served_.layout.labels;
    const auto findings =
        checkChart(document_.model, pies, chartRecords(session, served_.layout), served_.layout.plot, &drawn);
    CheckOutcome outcome;
    for (const Finding& finding : findings) outcome.faults += finding.information ? 0 : 1;
    if (!json) {
        outcome.report = reportText(findings);
        return outcome;
    }
    const CheckSubject subject{job_.fileName, document_.picture.width, document_.picture.height,
                               served_.layout.plot};
    outcome.report =
        reportJson(subject, findings).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
        "\n";
    return outcome;
}

std::vector<std::string> ChartRun::recordLines() const {
    std::vector<std::string> lines;
    for (const DisplayRecord* record : served_.session->records())
        lines.push_back(refhost::printRecord(record));
    return lines;
}

void ChartRun::writePicture(const PictureOutput& output) const {
    writeChartPicture(document_, job_.fileName, served_, text_, output);
}

std::string ChartRun::drawPicture(const PictureOutput& output) const {
    return drawChartPicture(document_, job_.fileName, served_, text_, output);
}

void ChartRun::close() {
    for (const std::string& complaint : served_.session->close())
        warn_("the host saw: " + complaint);
}

}  // namespace pie_render
