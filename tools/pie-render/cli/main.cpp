// pie-render: draws a chart document through the plug-in, as a host would,
// or (--check) reports what the chart gets wrong at its size.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "cli/batch_run.h"
#include "engine/chart_render.h"
#include "check/chart_check.h"
#include "document/chart_document.h"
#include "session/chart_facts.h"
#include "session/chart_session.h"
#include "cli/command_line.h"
#include "document/document_fonts.h"
#include "text/missing_fonts.h"
#include "document/json_reader.h"
#include "session/pango_measurer.h"
#include "paint/pdf_title.h"
#include "paint/picture_file.h"
#include "picture/picture_layout.h"
#include "document/picture_size.h"
#include "session/plugin_path.h"
#include "paint/record_painter.h"
#include "paint/svg_writer.h"
#include "text/text_layout.h"

namespace {

constexpr int kDrawn = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;  // bad command line or bad document
// --check: clean, something reported, refused as above, or the check could
// not run (the plug-in missing, or refusing the chart).
constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kCheckFailed = 3;

int report(const pie_render::Options& options, const pie_render::ChartDocument& document,
           const pie_render::ServedDocument& served) {
    const pie_render::ChartSession& session = *served.session;
    const auto pies = pie_render::gatherFacts(document.model, session);
    // The labels where they are drawn, moved apart or not.
    const auto findings = pie_render::checkChart(document.model, pies,
                                                 pie_render::chartRecords(session, served.layout),
                                                 served.layout.plot);
    if (options.json) {
        const pie_render::CheckSubject subject{options.chart, document.picture.width,
                                               document.picture.height, served.layout.plot};
        std::cout << pie_render::reportJson(subject, findings)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else {
        std::cout << pie_render::reportText(findings);
    }
    return pie_render::hasProblems(findings) ? kFound : kClean;
}

// Everything meant for standard output reached it; a full device or a closed
// pipe is a failure, not a silent loss.
void checkStandardOutput() {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
        throw std::runtime_error(std::string("cannot write standard output: ") +
                                 std::strerror(errno != 0 ? errno : EIO));
}

int runBatch(const pie_render::Options& options, CreatePiePlotFn create) {
    const auto jobs = pie_render::planBatch(options.charts, *options.outDir, *options.format);
    pie_render::makeOutputFolder(*options.outDir);
    pie_render::BatchSettings settings;
    settings.request = {options.width, options.height, options.scale, options.format};
    settings.svgUnit = options.svgUnit.value_or(pie_render::SvgUnit::px);
    settings.threads = options.jobs.value_or(int(std::max(1u, std::thread::hardware_concurrency())));
    settings.progress = isatty(STDERR_FILENO) != 0;
    const pie_render::BatchOutcome outcome = pie_render::runBatch(jobs, settings, create, std::cerr);
    return outcome.failed > 0 ? kRefused : kDrawn;
}

int run(const pie_render::Options& options) {
    const std::string pluginPath = options.plugin.value_or(pie_render::defaultPluginPath());
    // A batch reads its documents as it goes; a single one is read before
    // the plug-in is loaded, so that a bad document is reported as such.
    std::optional<pie_render::ChartDocument> document;
    if (!options.outDir)
        document = pie_render::prepareDocument(
            options.chart, {options.width, options.height, options.scale, options.format});
    refhost::PluginLibrary plugin(pluginPath);
    if (!plugin.loaded()) {
        std::cerr << "pie-render: cannot load the plug-in " << pluginPath << ": " << plugin.error()
                  << "\n";
        return options.check ? kCheckFailed : kFailed;
    }
    if (options.outDir) return runBatch(options, plugin.createPiePlot());

    pie_render::TextEngine text;
    for (const std::string& warning : pie_render::documentWarnings(*document, text, !options.check))
        std::cerr << "pie-render: warning: " << warning << "\n";
    const pie_render::ServedDocument served =
        pie_render::serveDocument(*document, plugin.createPiePlot(), text);
    const pie_render::ChartSession& session = *served.session;
    int status = kDrawn;
    if (options.check) status = report(options, *document, served);
    if (options.dump)
        for (const DisplayRecord* record : session.records())
            std::cout << refhost::printRecord(record) << "\n";
    if (options.check || options.dump) checkStandardOutput();
    if (options.output)
        pie_render::writeChartPicture(
            *document, options.chart, served, text,
            {*options.output, *options.format, options.svgUnit.value_or(pie_render::SvgUnit::px),
             int(std::max(1u, std::thread::hardware_concurrency()))});
    for (const std::string& complaint : served.session->close())
        std::cerr << "pie-render: warning: the host saw: " << complaint << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    pie_render::Options options;
    try {
        options = pie_render::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help || options.version) {
            std::cout << (options.help ? pie_render::kUsage : pie_render::kVersion)
                      << (options.help ? "" : "\n");
            checkStandardOutput();
            return kDrawn;
        }
        return run(options);
    } catch (const pie_render::UsageError& error) {
        std::cerr << "pie-render: " << error.what() << "\n" << pie_render::kHelpHint << "\n";
        return kRefused;
    } catch (const pie_render::DocumentError& error) {
        std::cerr << error.what() << "\n";
        return kRefused;
    } catch (const std::exception& error) {
        std::cerr << "pie-render: " << error.what() << "\n";
        return options.check ? kCheckFailed : kFailed;
    }
}
