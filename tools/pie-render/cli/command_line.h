// pie-render's command line.
#ifndef PIE_RENDER_COMMAND_LINE_H
#define PIE_RENDER_COMMAND_LINE_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/chart_input.h"
#include "engine/chart_render.h"
#include "paint/picture_file.h"
#include "paint/svg_writer.h"

namespace pie_render {

struct Options {
    std::string chart;                // the first document ("-": standard input)
    std::vector<std::string> charts;  // every document, the first included
    std::optional<std::string> output;  // "-": standard output
    std::optional<std::string> outDir;  // a batch: one picture per document here
    std::optional<PictureFormat> format;  // from --format, else the output's extension, else PNG
    std::optional<int> jobs;              // threads of a batch (default: one per core)
    std::optional<int> encodeThreads;     // a PNG's (default: engine/encode_threads.h's rule)
    std::optional<int> width, height;
    std::optional<double> scale;  // device pixels per picture pixel
    std::optional<SvgUnit> svgUnit;  // of an SVG's size; px unless asked
    bool dump = false;
    bool check = false;  // lay the chart out and report what is wrong; draw nothing
    bool json = false;   // the check's report as JSON
    std::optional<std::string> plugin;
    DataFileOptions data;  // how CSV and TSV files are read and styled
    bool help = false;
    bool version = false;
};

constexpr int kMaxJobs = 256;

// What --help prints: the options, then the kinds --check reports.
std::string usageText();
// The one line that follows a command-line mistake's message.
extern const char* const kHelpHint;
extern const char* const kVersion;  // "pie-render 0.1.0"

Options parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace pie_render

#endif
