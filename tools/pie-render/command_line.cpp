/*
 * Turns the argument list into an Options value, or throws UsageError with a message that names
 * the offending text. One pass from left to right stores each option, with readSide and readScale
 * converting and bounding the numbers, so the first bad argument ends the parse. A repeated option
 * keeps its last value, while a second chart path is refused. Rules about combinations wait until
 * the pass is over, so the order of the options does not matter to them. The picture format is not
 * an option of its own: it follows from the output's extension.
 */
#include "command_line.h"

#include <charconv>
#include <cstdlib>

#include "chart_document.h"

namespace pie_render {

// The scale's bounds are written out here and in readScale's message, not built from kMinScale and
// kMaxScale, so changing those means editing both texts.
const char* const kUsage =
    "usage: pie-render CHART.json -o OUT.png|OUT.svg|OUT.pdf [--width W --height H]\n"
    "                  [--scale S] [--svg-units px|pt] [--dump] [--plugin PATH]\n"
    "       pie-render --check CHART.json [--width W --height H] [--json] [--plugin PATH]\n"
    "  -o, --output FILE  the picture; its extension chooses PNG, SVG or PDF\n"
    "  --width W          picture width in pixels (points for SVG and PDF)\n"
    "  --height H         picture height; both default to the document's, and\n"
    "                     fonts follow them by min(W / its width, H / its height)\n"
    "  --scale S          draw S times as large (0.1 to 10), e.g. 2 for dense screens\n"
    "  --svg-units U      the SVG's width and height in px (default: a browser shows\n"
    "                     it at the PNG's size) or pt (the PDF's size)\n"
    "  --dump             print the plug-in's record stream, one line a record\n"
    "                     (with -o the picture is drawn too)\n"
    "  --check            draw nothing; report overlapping labels, labels and titles\n"
    "                     outside the plot, slices too thin to see and pies without\n"
    "                     room, and as information other slices and compressed size\n"
    "                     scales, one line each (exit 0 no fault, 1 faults)\n"
    "  --json             with --check: the report as JSON\n"
    "  --plugin PATH      the plug-in library (default: the one beside pie-render,\n"
    "                     else the installed one)\n";

namespace {

int readSide(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty test is needed because strtol leaves end on the terminator there too. "12px" stops
    // at the p and is refused. A number too big for long comes back as the type's limit, which the
    // range test turns away.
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
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // Written as a negated "within range" so that NaN, which from_chars accepts and which fails
    // every comparison, is refused. Comparing end with last refuses trailing text such as "2x".
    if (error != std::errc() || end != last || !(value >= kMinScale && value <= kMaxScale))
        throw UsageError("--scale expects a number from 0.1 to 10, not \"" + text + "\"");
    return value;
}

}  // namespace

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Advances the loop's own index, so the value is not read again as an option. Whatever
        // comes next is taken, even if it starts with a dash: "-o --dump" makes --dump the output
        // path.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "-h" || argument == "--help") {
            options.help = true;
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
            // Set only when the option is given, which lets the last check tell an explicit unit
            // from the default.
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
        } else if (options.chart.empty()) {
            options.chart = argument;
        } else {
            throw UsageError("one chart document at a time (got " + options.chart + " and " +
                             argument + ")");
        }
    }
    // Help needs no document or output, so it returns before those checks; an unknown option on
    // the same line has already thrown.
    if (options.help) return options;
    if (options.chart.empty()) throw UsageError("no chart document given");
    if (options.json && !options.check) throw UsageError("--json goes with --check");
    // Comes before the test for a lack of output, which accepts --check as a reason to have none.
    if (options.check && (options.output || options.dump))
        throw UsageError("--check draws nothing: it takes neither -o nor --dump");
    if (!options.output && !options.dump && !options.check)
        throw UsageError("no output given (-o OUT.png, or --dump, or --check)");
    if (options.output) {
        options.format = formatForPath(*options.output);
        if (!options.format)
            throw UsageError("the output " + *options.output + " must end in .png, .svg or .pdf");
    }
    // Without -o the format is still unset, and an unset optional differs from svg, so --svg-units
    // with --dump alone is refused as well.
    if (options.svgUnit && options.format != PictureFormat::svg)
        throw UsageError("--svg-units goes with an SVG output");
    return options;
}

}  // namespace pie_render
