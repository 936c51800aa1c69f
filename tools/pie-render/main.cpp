// pie-render: draws a chart document through the plug-in, as a host would,
// or (--check) reports what the chart gets wrong at its size.
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "chart_check.h"
#include "chart_document.h"
#include "chart_facts.h"
#include "chart_session.h"
#include "command_line.h"
#include "document_fonts.h"
#include "json_reader.h"
#include "pango_measurer.h"
#include "pdf_title.h"
#include "picture_file.h"
#include "picture_layout.h"
#include "picture_size.h"
#include "plugin_path.h"
#include "record_painter.h"
#include "svg_writer.h"
#include "text_layout.h"

namespace {

// Loads a chart document, sizes it and runs it through the plug-in in a ChartSession, whose
// records then feed the check report, the dump and the output. run takes these steps in order, and
// main turns exceptions into exit codes. The text layout is made first because the session needs
// its plot area; placeOnPies then works on that layout with the session, so it has to come before
// anything is written. One run may report, dump and write, in that order, and once the plug-in has
// loaded only the report or an exception changes the exit code.
constexpr int kDrawn = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;  // bad command line or bad document
// --check: clean, something reported, refused as above, or the check could
// not run (the plug-in missing, or refusing the chart).
constexpr int kClean = 0;
constexpr int kFound = 1;
// Under --check the value 1 already means a finding, so failures get 3 there; without --check the
// same failures return kFailed, which is 1.
constexpr int kCheckFailed = 3;

void drawChart(cairo_t* cr, const pie_render::ChartDocument& document,
               const std::vector<const DisplayRecord*>& records,
               const pie_render::TextEngine& text) {
    const refhost::Rgba& background = document.model.background;
    // Channels run from 0 to 255 while cairo takes 0 to 1, so 51 becomes 0.2.
    cairo_set_source_rgba(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0,
                          background.a / 255.0);
    cairo_paint(cr);
    const pie_render::Picture& picture = document.picture;
    // The factor turns logical units into device units: at scale 2, kUnitsPerPixel logical units
    // cover 2 device units.
    pie_render::useLogicalSpace(cr, pie_render::deviceHeight(picture),
                                picture.scale / pie_render::kUnitsPerPixel);
    pie_render::RecordPainter painter(cr, text);
    // Records are painted in list order, so a later one covers an earlier one where they overlap.
    for (const DisplayRecord* record : records) painter.paint(*record);
    painter.finish();
}

void writeOutput(const pie_render::Options& options, const pie_render::ChartDocument& document,
                 const pie_render::ChartSession& session, const pie_render::PictureLayout& layout,
                 const pie_render::TextEngine& text) {
    const auto pies = pie_render::gatherFacts(document.model, session);
    const auto records = pie_render::pictureRecords(session, layout);
    // SVG is composed as text by writeSvg and bypasses cairo's SVG surface; drawChart serves the
    // other formats.
    if (*options.format == pie_render::PictureFormat::svg) {
        pie_render::writePictureText(*options.output,
                                     pie_render::writeSvg(document, pies, records, text,
                                                          options.svgUnit.value_or(pie_render::SvgUnit::px)));
        return;
    }
    // hardware_concurrency may return 0 when the count is unknown, and the max keeps at least one
    // thread.
    pie_render::writePicture(*options.output, *options.format,
                             pie_render::deviceWidth(document.picture),
                             pie_render::deviceHeight(document.picture),
                             [&](cairo_t* cr) {
                                 pie_render::setPdfTitle(cr, pie_render::pdfTitle(document, options.chart));
                                 drawChart(cr, document, records, text);
                             },
                             int(std::max(1u, std::thread::hardware_concurrency())));
}

int report(const pie_render::Options& options, const pie_render::ChartDocument& document,
           const pie_render::ChartSession& session) {
    const auto pies = pie_render::gatherFacts(document.model, session);
    const auto findings = pie_render::checkChart(document.model, pies, session.records(), session.bounds());
    if (options.json) {
        const pie_render::CheckSubject subject{options.chart, document.picture.width,
                                               document.picture.height, session.bounds()};
        // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the default
        // handler would throw and lose the whole report.
        std::cout << pie_render::reportJson(subject, findings)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else {
        std::cout << pie_render::reportText(findings);
    }
    // The exit code follows hasProblems, not whether the list is empty, so findings it does not
    // count are still printed with kClean.
    return pie_render::hasProblems(findings) ? kFound : kClean;
}

int run(const pie_render::Options& options) {
    pie_render::ChartDocument document = pie_render::loadChartDocument(options.chart);
    pie_render::resizePicture(document, options.width, options.height, options.scale);
    // Tested after resizePicture, because the options can change both size and scale. A side of
    // exactly kMaxPictureSide passes.
    if (std::max(pie_render::deviceWidth(document.picture),
                 pie_render::deviceHeight(document.picture)) > pie_render::kMaxPictureSide)
        throw pie_render::UsageError("at this scale the picture would exceed " +
                                     std::to_string(pie_render::kMaxPictureSide) + " on a side");
    // The margin is taken from both sides, so something must remain between them: a margin of 20
    // refuses a shorter side of 40 but accepts 41.
    if (2 * document.picture.margin >= std::min(document.picture.width, document.picture.height))
        throw pie_render::UsageError("the picture is too small for the document's margin of " +
                                     std::to_string(document.picture.margin));

    const std::string pluginPath = options.plugin.value_or(pie_render::defaultPluginPath());
    // Declared before the session that takes its plot, so it is destroyed after it. The same holds
    // for text, which the measurer is built on.
    refhost::PluginLibrary plugin(pluginPath);
    if (!plugin.loaded()) {
        std::cerr << "pie-render: cannot load the plug-in " << pluginPath << ": " << plugin.error()
                  << "\n";
        return options.check ? kCheckFailed : kFailed;
    }
    pie_render::TextEngine text;
    for (const std::string& warning : pie_render::missingFontWarnings(document, text))
        std::cerr << "pie-render: warning: " << warning << "\n";
    pie_render::PictureLayout layout = pie_render::layOutPicture(document, text);
    pie_render::ChartSession session(document.model, plugin.createPiePlot(),
                                     std::make_unique<pie_render::PangoMeasurer>(text), layout.plot);
    pie_render::placeOnPies(document, session, text, layout);
    int status = kDrawn;
    // A finding does not stop the run: the dump and the output still follow, and status keeps the
    // report's result.
    if (options.check) status = report(options, document, session);
    if (options.dump)
        for (const DisplayRecord* record : session.records())
            std::cout << refhost::printRecord(record) << "\n";
    if (options.output) writeOutput(options, document, session, layout, text);
    // Complaints from closing the session go to standard error and leave the exit code alone.
    for (const std::string& complaint : session.close())
        std::cerr << "pie-render: warning: the host saw: " << complaint << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Lives outside the try block because the last handler reads options.check. If parsing throws,
    // the assignment never happens and the defaults apply.
    pie_render::Options options;
    try {
        options = pie_render::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << pie_render::kUsage;
            return kDrawn;
        }
        return run(options);
    } catch (const pie_render::UsageError& error) {
        std::cerr << "pie-render: " << error.what() << "\n" << pie_render::kUsage;
        return kRefused;
    } catch (const pie_render::DocumentError& error) {
        std::cerr << error.what() << "\n";
        return kRefused;
    } catch (const std::exception& error) {
        std::cerr << "pie-render: " << error.what() << "\n";
        return options.check ? kCheckFailed : kFailed;
    }
}
