// pie-render: draws a chart document through the plug-in, as a host would,
// or (--check) reports what the chart gets wrong at its size.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "document/chart_document.h"
#include "document/json_reader.h"
#include "document/memory_headroom.h"
#include "engine/chart_run.h"
#include "engine/encode_threads.h"
#include "paint/signal_cleanup.h"
#include "session/plugin_modules.h"
#include "session/plugin_path.h"

namespace {

constexpr int kDrawn = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;  // bad command line or bad document
// --check: clean, something reported, refused as above, or the check could
// not run (the plug-in missing, or refusing the chart).
constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kCheckFailed = 3;

// Everything meant for standard output reached it; a full device or a closed
// pipe is a failure, not a silent loss.
void checkStandardOutput() {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
        throw std::runtime_error(std::string("cannot write standard output: ") +
                                 std::strerror(errno != 0 ? errno : EIO));
}

int runBatch(const pie_render::Options& options, const std::string& pluginPath) {
    const auto jobs = pie_render::planBatch(options.charts, *options.outDir, *options.format);
    pie_render::makeOutputFolder(*options.outDir);
    pie_render::BatchSettings settings;
    settings.request = {options.width, options.height, options.scale, options.format, options.data};
    settings.pluginPath = pluginPath;
    settings.svgUnit = options.svgUnit.value_or(pie_render::SvgUnit::px);
    settings.threads = options.jobs.value_or(int(std::max(1u, std::thread::hardware_concurrency())));
    settings.encodeThreads = pie_render::encodeThreadsFor(options.encodeThreads, pie_render::EncodingRun::batch);
    settings.progress = isatty(STDERR_FILENO) != 0;
    const pie_render::BatchOutcome outcome = pie_render::runBatch(jobs, settings, std::cerr);
    return outcome.failed > 0 ? kRefused : kDrawn;
}

// Ends the process once a chart is drawn and its session closed, without
// taking the chart apart: the system takes its memory back at once, where
// freeing its many small objects one by one costs a big chart milliseconds.
// A sanitized build takes everything apart, so that a leak stays visible.
[[noreturn]] void endWithoutTeardown(int status) {
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

void printWarning(const std::string& warning) {
    std::cerr << "pie-render: warning: " << warning << "\n";
}

int run(const pie_render::Options& options) {
    const std::string pluginPath = options.plugin.value_or(pie_render::defaultPluginPath());
    // No temporary beside a picture outlives an interrupt.
    if (options.output || options.outDir) pie_render::removeTemporariesOnSignals();
    if (options.outDir) {
        // Loaded before the first document, so that a missing plug-in is
        // said once; a batch reads its documents as it goes.
        pie_render::loadPlugin(pluginPath);
        return runBatch(options, pluginPath);
    }
    pie_render::ChartRun chart(
        pie_render::readDocumentText(options.chart),
        {options.chart,
         {options.width, options.height, options.scale, options.format, options.data},
         pluginPath, options.check, {}},
        printWarning);
    int status = kDrawn;
    if (options.check) {
        const pie_render::CheckOutcome outcome = chart.check(options.json);
        std::cout << outcome.report;
        status = outcome.faults > 0 ? kFound : kClean;
    }
    if (options.dump)
        for (const std::string& line : chart.recordLines()) std::cout << line << "\n";
    if (options.check || options.dump) checkStandardOutput();
    if (options.output)
        chart.writePicture({*options.output, *options.format,
                            options.svgUnit.value_or(pie_render::SvgUnit::px),
                            pie_render::encodeThreadsFor(options.encodeThreads,
                                                         pie_render::EncodingRun::singleDocument)});
    chart.close();
#ifndef __SANITIZE_ADDRESS__
    endWithoutTeardown(status);
#endif
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    pie_render::Options options;
    try {
        options = pie_render::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help || options.version) {
            std::cout << (options.help ? pie_render::usageText() : std::string(pie_render::kVersion))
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
    } catch (const std::bad_alloc& error) {
        // Said without building a message: there may be no memory for one.
        std::fputs("pie-render: ", stderr);
        std::fputs(dynamic_cast<const pie_render::MemoryShortage*>(&error) ? error.what() : "out of memory", stderr);
        std::fputs("\n", stderr);
        return options.check ? kCheckFailed : kFailed;
    } catch (const std::exception& error) {
        std::cerr << "pie-render: " << error.what() << "\n";
        return options.check ? kCheckFailed : kFailed;
    }
}
