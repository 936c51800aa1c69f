#include "cli/data_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/chart_render.h"

namespace pie_render {

namespace {

// The whole text must be a number: "50%" stops at the "%" and is refused, and so is an empty text.
int readHole(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 95)
        throw UsageError("--hole expects a whole number from 0 to 95, not \"" + text + "\"");
    return static_cast<int>(value);
}

// The list for the error grows while the choices are compared, so it is complete exactly when none
// matched. Case counts: "Flat" is refused.
std::string readChoice(const std::string& option, const std::string& text,
                       const std::vector<std::string>& choices) {
    std::string list;
    for (const std::string& choice : choices) {
        if (text == choice) return text;
        list += (list.empty() ? "" : ", ") + choice;
    }
    throw UsageError(option + " expects " + list + ", not \"" + text + "\"");
}

// Which pieces each slice shows, laid over the style's pieces (their
// formats and places kept).
void readLabels(const std::string& text, nlohmann::json& labels) {
    std::vector<std::string> shown;
    std::size_t start = 0;
    while (text != "none") {
        const std::size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (piece != "name" && piece != "value" && piece != "percent")
            throw UsageError("--labels expects name, value and percent, comma-separated, or none, not \"" +
                             text + "\"");
        shown.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (const char* piece : {"name", "value", "percent"})
        labels[piece]["show"] = std::find(shown.begin(), shown.end(), piece) != shown.end();
}

// A number from `low` to `high`, whole when asked.
double readNumber(const std::string& option, const std::string& text, double low, double high, bool whole) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool fits = !text.empty() && *end == '\0' && value >= low && value <= high &&
                      (!whole || value == std::floor(value)) && text.find_first_of("xXpPnN") == std::string::npos;
    if (!fits)
        throw UsageError(option + " expects " + (whole ? "a whole number" : "a number") + " from " +
                         std::to_string(int(low)) + " to " + std::to_string(int(high)) + ", not \"" + text + "\"");
    return value;
}

char readSeparator(const std::string& text) {
    // Takes the word as well as a real tab character, which is awkward to type in a shell.
    if (text == "tab" || text == "\t") return '\t';
    if (text == "," || text == ";") return text[0];
    throw UsageError("--separator expects \",\", \";\" or tab, not \"" + text + "\"");
}

}  // namespace

bool readDataOption(const std::vector<std::string>& arguments, std::size_t& i,
                    DataFileOptions& data) {
    const std::string& argument = arguments[i];
    auto value = [&]() -> const std::string& {
        if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
        return arguments[++i];
    };
    if (argument == "--style") data.styleFile = value();
    else if (argument == "--title") data.fields["chartTitle"] = value();
    else if (argument == "--kind") data.fields["kind"] = readChoice(argument, value(), {"flat", "3d"});
    else if (argument == "--hole") data.fields["hole"] = readHole(value());
    else if (argument == "--legend")
        data.fields["legend"]["position"] =
            readChoice(argument, value(), {"right", "left", "top", "bottom", "none"});
    else if (argument == "--labels") readLabels(value(), data.fields["labels"]);
    else if (argument == "--subtitle") data.fields["subtitle"] = value();
    else if (argument == "--footnote") data.fields["footnote"] = value();
    else if (argument == "--sort") data.fields["sort"] = "value";
    else if (argument == "--other-below") data.fields["otherBelow"] = readNumber(argument, value(), 0, 100, false);
    else if (argument == "--decimals") data.reading.decimals = static_cast<int>(readNumber(argument, value(), 0, 10, true));
    else if (argument == "--column") data.reading.columns.push_back(value());
    else if (argument == "--exclude") data.reading.excluded.push_back(value());
    else if (argument == "--keep-total-row") data.reading.keepTotalRow = true;
    else if (argument == "--header") data.reading.header = true;
    else if (argument == "--no-header") data.reading.header = false;
    else if (argument == "--separator") data.reading.separator = readSeparator(value());
    else if (argument == "--decimal-mark") {
        const std::string& mark = value();
        if (mark != "." && mark != ",")
            throw UsageError("--decimal-mark expects \".\" or \",\", not \"" + mark + "\"");
        data.reading.decimalMark = mark[0];
    } else {
        return false;
    }
    return true;
}

}  // namespace pie_render
