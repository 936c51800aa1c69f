#include "document/chart_input.h"

#include <algorithm>
#include <cctype>

#include "document/csv_table.h"
#include "document/document_parts.h"

namespace pie_render {

namespace {

// `extension` must be given in lower case, since only the characters of `name` are lowered:
// "SALES.CSV" ends with ".csv".
bool endsWith(const std::string& name, const std::string& extension) {
    if (name.size() < extension.size()) return false;
    return std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// A UTF-8 byte order mark is stepped over, so a marked JSON text still shows its "{" first. Blank
// text gives '\0', which isDataFile counts as data unless the name ends in .json.
char firstNonBlank(const std::string& text) {
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i < text.size() ? text[i] : '\0';
}

// How messages name the style, if one is given.
std::optional<std::string> styleName(const DataFileOptions& options) {
    if (options.styleText) return std::string("style");
    if (options.styleFile) return documentName(*options.styleFile);
    return std::nullopt;
}

nlohmann::json styleOf(const DataFileOptions& options) {
    nlohmann::json style = nlohmann::json::object();
    if (const auto name = styleName(options)) {
        try {
            style = parseDocument(options.styleText ? *options.styleText : readDocumentText(*options.styleFile));
        } catch (const SyntaxError& error) {
            throw error.named(*name);
        }
    }
    if (!style.is_object()) return style;
    // A piece written true or false takes the options' fields as an object would.
    if (style.contains("labels")) style["labels"] = normalizedLabels(style["labels"]);
    style.merge_patch(options.fields);
    return style;
}

ChartDocument loadDataFile(const std::string& fileName, const std::string& text,
                           const DataFileOptions& options) {
    const std::string name = documentName(fileName);
    if (text.size() > kMaxDocumentBytes)
        throw DocumentError(name + ": the data file is larger than " +
                            std::to_string(kMaxDocumentBytes >> 20) + " MiB (the most a chart may hold)");
    CsvReading reading = options.reading;
    if (!reading.separator && endsWith(fileName, ".tsv")) reading.separator = '\t';
    const nlohmann::json style = styleOf(options);
    try {
        return readCsvChart(text, reading, style);
    } catch (const StyleError& error) {
        // Fields of the command line alone are named with the data they style.
        throw error.named(styleName(options).value_or(name));
    } catch (const DocumentError& error) {
        throw error.named(name);
    }
}

}  // namespace

bool DataFileOptions::stated() const {
    return reading.separator || reading.decimalMark || reading.header || !reading.columns.empty() ||
           !reading.excluded.empty() || reading.keepTotalRow || reading.decimals || styleFile || styleText ||
           !fields.empty();
}

bool isDataFile(const std::string& fileName, const std::string& text) {
    if (endsWith(fileName, ".csv") || endsWith(fileName, ".tsv")) return true;
    const char first = firstNonBlank(text);
    return !endsWith(fileName, ".json") && first != '{' && first != '[';
}

ChartDocument parseChart(const std::string& text, const std::string& fileName,
                         const DataFileOptions& options) {
    if (isDataFile(fileName, text)) return loadDataFile(fileName, text, options);
    const std::string name = documentName(fileName);
    if (options.stated())
        throw DocumentError(name + ": a chart document states its own style and data; a style and "
                            "the options for data are for CSV and TSV files");
    return parseChartDocument(text, name);
}

}  // namespace pie_render
