#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "check/check_kinds.h"
#include "cli/data_options.h"
#include "document/chart_document.h"
#include "engine/encode_threads.h"

namespace pie_render {

// Has no newline of its own, main adds one; kUsage ends with its own.
const char* const kVersion = "pie-render 0.1.0";

const char* const kHelpHint = "Try 'pie-render --help' for the options.";

const char* const kOptions =
    "usage: pie-render CHART.json|DATA.csv -o OUT.png|OUT.svg|OUT.pdf [--width W --height H]\n"
    "                  [--scale S] [--svg-units px|pt] [--dump] [--plugin PATH]\n"
    "       pie-render CHART.json... --out-dir DIR [--format png|svg|pdf] [-j N] [...]\n"
    "       pie-render --check CHART.json [--width W --height H] [--json] [--plugin PATH]\n"
    "  CHART.json         a chart document; - reads one from standard input (and\n"
    "                     draws to standard output unless -o says otherwise)\n"
    "  -o, --output FILE  the picture; its extension chooses PNG, SVG or PDF;\n"
    "                     - writes it to standard output (as --format says)\n"
    "  --out-dir DIR      draw every document given, each to DIR/NAME.png (.svg,\n"
    "                     .pdf), in one process; a failure is reported with its\n"
    "                     file and the others go on (exit 2 if any failed)\n"
    "  --format F         png, svg or pdf for --out-dir, standard output and an output\n"
    "                     named without one (a fifo, /dev/null)\n"
    "  -j, --jobs N       documents drawn at once (default: one per core)\n"
    "  --encode-threads N a PNG encoded on up to N threads (default: one; a single\n"
    "                     document on an otherwise idle machine, one per core)\n"
    "  --width W          picture width in pixels (points for SVG and PDF)\n"
    "  --height H         picture height; both default to the document's, one\n"
    "                     alone keeps its proportions, and fonts follow them by\n"
    "                     min(W / its width, H / its height)\n"
    "  --scale S          draw S times as large (0.1 to 10), e.g. 2 for dense screens\n"
    "  --svg-units U      the SVG's width and height in px (default: a browser shows\n"
    "                     it at the PNG's size) or pt (the PDF's size)\n"
    "  --dump             print the plug-in's record stream, one line a record\n"
    "                     (with -o the picture is drawn too)\n"
    "  --check            draw nothing; report what the picture gets wrong, one line\n"
    "                     a finding, each of a kind listed below (exit 0 no fault,\n"
    "                     1 faults, 3 cannot run)\n"
    "  --json             with --check: the report as JSON\n"
    "  --plugin PATH      the plug-in library (default: the one beside pie-render,\n"
    "                     else the installed one)\n"
    "  --version          print the version\n"
    "A CSV or TSV file (DATA.csv) draws a pie for each column after the first,\n"
    "which names the categories; these options style it:\n"
    "  --style FILE       a chart document without categories or series\n"
    "  --title TEXT       the chart's title\n"
    "  --kind flat|3d     --hole N (0 to 95: a doughnut)\n"
    "  --legend right|left|top|bottom|none\n"
    "  --labels LIST      what each slice shows: name, value, percent\n"
    "                     (comma-separated), or none\n"
    "  --subtitle TEXT    --footnote TEXT   (a line below the title, a source line)\n"
    "  --sort             each pie's slices largest first (\"sort\": \"value\")\n"
    "  --other-below P    gather the categories under P percent (0 to 100) into one\n"
    "                     other slice (\"otherBelow\")\n"
    "  --decimals N       decimals of the values and percentages written (0 to 10)\n"
    "  --column NAME      draw the column of this header (again for more, in order)\n"
    "  --exclude NAME     leave out the category of this name (again for more)\n"
    "  --keep-total-row   draw a last row named as a total that sums the rows above\n"
    "                     (else left out, with a warning)\n"
    "  --header, --no-header   the first line names the pies, or not (else found)\n"
    "  --separator ,|;|tab     --decimal-mark .|,   (else found)\n";

namespace {

// What --check reports, from the table of kinds.
std::string checkKindsHelp() {
    std::string text;
    for (const bool information : {false, true}) {
        text += information ? "and as information (no fault):\n" : "--check reports these faults:\n";
        for (const CheckKindRow& row : kCheckKinds) {
            if (row.information != information) continue;
            std::string name = row.name;
            name.resize(std::max<std::size_t>(name.size() + 1, 28), ' ');
            text += "  " + name + row.summary + "\n";
        }
    }
    return text;
}

// Accepts the text only if strtol consumed all of it: "300px" stops at the "p" and is refused. The
// option's name is passed in because --width and --height share this reader.
int readSide(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test, because strtol stops at its terminator just as it does
    // after a good number. A number too big for long comes back as the largest long and fails the
    // range test.
    if (text.empty() || *end != '\0' || value < kMinPictureSide || value > kMaxPictureSide)
        throw UsageError(option + " expects a whole number from " +
                         std::to_string(kMinPictureSide) + " to " +
                         std::to_string(kMaxPictureSide) + ", not \"" + text + "\"");
    return static_cast<int>(value);
}

double readScale(const std::string& text) {
    // from_chars reads the same in every locale.
    double value = 0;
    const char* last = text.data() + text.size();
    // Unlike strtol, this takes no leading space or plus sign. "1,5" stops at the comma, short of
    // last, and is refused.
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // Written as "not within the range" so that "nan", which from_chars can read, is refused:
    // every comparison with it is false.
    if (error != std::errc() || end != last || !(value >= kMinScale && value <= kMaxScale))
        throw UsageError("--scale expects a number from 0.1 to 10, not \"" + text + "\"");
    return value;
}

// -j's and --encode-threads' counts.
int readCount(const std::string& option, const std::string& text, int most) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > most)
        throw UsageError(option + " expects a whole number from 1 to " + std::to_string(most) +
                         ", not \"" + text + "\"");
    return static_cast<int>(value);
}

PictureFormat readFormat(const std::string& text) {
    const auto format = formatNamed(text);
    if (!format)
        throw UsageError("--format expects png, svg or pdf, not \"" + text + "\"");
    return *format;
}

// A batch draws pictures only, each to its own file.
void checkBatch(const Options& options) {
    if (options.output) throw UsageError("-o and --out-dir do not go together");
    if (options.dump || options.check)
        throw UsageError("--dump and --check take one document, without --out-dir");
    // Every document is looked at, since "-" may stand anywhere in the list.
    for (const std::string& chart : options.charts)
        if (chart == kStandardStream)
            throw UsageError("- (standard input) is one document: give it without --out-dir");
}

std::optional<PictureFormat> outputFormat(const Options& options,
                                          std::optional<PictureFormat> asked) {
    if (!options.output || *options.output == kStandardStream)
        return asked.value_or(PictureFormat::png);
    const auto byName = formatForPath(*options.output);
    // A name without a picture's extension (a fifo, /dev/null) takes --format.
    if (!byName && asked) return asked;
    if (!byName)
        throw UsageError("the output " + *options.output +
                         " must end in .png, .svg or .pdf, or --format must say which");
    if (asked && *asked != *byName)
        throw UsageError("--format " + std::string(extensionOf(*asked)) + " disagrees with the output " +
                         *options.output);
    return byName;
}

}  // namespace

std::string usageText() { return kOptions + checkKindsHelp(); }

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    std::optional<PictureFormat> asked;  // --format
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (readDataOption(arguments, i, options.data)) {
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--out-dir") {
            options.outDir = value();
        } else if (argument == "--format") {
            asked = readFormat(value());
        } else if (argument == "-j" || argument == "--jobs") {
            options.jobs = readCount("-j", value(), kMaxJobs);
        } else if (argument == "--encode-threads") {
            options.encodeThreads = readCount(argument, value(), kMaxEncodeThreads);
        } else if (argument == "-o" || argument == "--output") {
            options.output = value();
        } else if (argument == "--width") {
            options.width = readSide(argument, value());
        } else if (argument == "--height") {
            options.height = readSide(argument, value());
        } else if (argument == "--scale") {
            options.scale = readScale(value());
        } else if (argument == "--svg-units") {
            const std::string& unit = value();
            if (unit != "px" && unit != "pt")
                throw UsageError("--svg-units expects px or pt, not \"" + unit + "\"");
            options.svgUnit = unit == "px" ? SvgUnit::px : SvgUnit::pt;
        } else if (argument == "--dump") {
            options.dump = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--plugin") {
            options.plugin = value();
        } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
            throw UsageError("unknown option " + argument);
        } else {
            options.charts.push_back(argument);
        }
    }
    if (options.help || options.version) return options;
    if (options.charts.empty()) throw UsageError("no chart document given");
    options.chart = options.charts.front();
    if (options.outDir) {
        checkBatch(options);
        options.format = asked.value_or(PictureFormat::png);
        if (options.svgUnit && options.format != PictureFormat::svg)
            throw UsageError("--svg-units goes with an SVG output");
        if (options.encodeThreads && options.format != PictureFormat::png)
            throw UsageError("--encode-threads goes with a PNG output");
        return options;
    }
    if (options.charts.size() > 1)
        throw UsageError("several chart documents need --out-dir DIR (got " + options.charts[0] +
                         " and " + options.charts[1] + ")");
    if (options.jobs) throw UsageError("-j goes with --out-dir");
    // A document from standard input goes to standard output unless told.
    if (options.chart == kStandardStream && !options.output && !options.dump && !options.check)
        options.output = kStandardStream;
    if (options.json && !options.check) throw UsageError("--json goes with --check");
    if (options.check && (options.output || options.dump))
        throw UsageError("--check draws nothing: it takes neither -o nor --dump");
    if (!options.output && !options.dump && !options.check)
        throw UsageError("no output given (-o OUT.png, or --dump, or --check)");
    if (asked && !options.output) throw UsageError("--format goes with -o or --out-dir");
    if (options.output) options.format = outputFormat(options, asked);
    if (options.dump && options.output == std::optional<std::string>(kStandardStream))
        throw UsageError("--dump and -o - would both write to standard output");
    if (options.svgUnit && options.format != PictureFormat::svg)
        throw UsageError("--svg-units goes with an SVG output");
    if (options.encodeThreads && options.format != PictureFormat::png)
        throw UsageError("--encode-threads goes with a PNG output");
    return options;
}

}  // namespace pie_render
