// One chart document's text through every stage, as each call of the library
// (dorna_render.h) and each document pie-render draws make it: read and
// sized, the plug-in loaded, the chart served to it; then checked, listed
// record by record or drawn, in memory or to a file, as the caller asks.
#ifndef PIE_RENDER_CHART_RUN_H
#define PIE_RENDER_CHART_RUN_H

#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/chart_render.h"

namespace pie_render {

struct ChartJob {
    // The document's file name as given ("-": standard input): messages name
    // the document by documentName(fileName), the check's report and a PDF
    // without a title by the name itself.
    std::string fileName = "document";
    PictureRequest request;
    std::string pluginPath;  // empty: defaultPluginPath()
    // For the check, which lists as information what drawing warns of.
    bool forCheck = false;
    // Told the document once it is read and sized, before it is served
    // (a batch waits here for its share of memory).
    std::function<void(const ChartDocument&)> admit;
};

struct CheckOutcome {
    std::string report;       // as pie-render --check prints it (text, or JSON)
    std::size_t faults = 0;   // findings that are faults rather than information
};

// Told each warning as it arises: a field without effect, a font this
// machine lacks, what the host saw the plug-in do wrong ("the host saw:
// ...").
using WarningSink = std::function<void(const std::string&)>;

// The text engine it measures and draws with is the calling thread's own
// (each thread keeps one; fontconfig is set up once for the process), so a
// run is used on the thread that made it.
class ChartRun {
public:
    // Reads and sizes the document (its text released before the chart is
    // served), then loads the plug-in (once per path in the process), makes
    // sure the memory the chart is expected to take is there (else throws
    // MemoryShortage, before the text engine starts) and serves it the chart: a bad document is reported as such whatever the
    // plug-in. Before anything else, `warn` hears what
    // documentWarnings says of the document. Throws
    // DocumentError, UsageError, PluginLoadError or SessionError.
    ChartRun(std::string text, ChartJob job, WarningSink warn);
    // The session answers from the document where it lies.
    ChartRun(const ChartRun&) = delete;
    ChartRun& operator=(const ChartRun&) = delete;

    // The document as read and sized.
    const ChartDocument& document() const { return document_; }
    // What the chart gets wrong at its size.
    CheckOutcome check(bool json) const;
    // The plug-in's records, one line each.
    std::vector<std::string> recordLines() const;
    // Throws PictureError.
    void writePicture(const PictureOutput& output) const;
    // The picture's bytes (output.path unused). Throws PictureError or
    // std::bad_alloc.
    std::string drawPicture(const PictureOutput& output) const;
    // Ends the session; each thing the host saw the plug-in do wrong is a
    // warning.
    void close();

private:
    ServedDocument serve() const;
    std::future<std::vector<std::string>> lookUpFonts() const;

    ChartJob job_;
    WarningSink warn_;
    ChartDocument document_;    // read while fontconfig loads (chart_run.cpp)
    const TextEngine& text_;
    ServedDocument served_;
};

}  // namespace pie_render

#endif
