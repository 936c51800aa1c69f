/*
 * Turns a table of text into a chart document and, through readCsvChart, into a checked chart.
 * readTable splits the text, then settles the header and the decimal mark in that order, as each
 * step needs the one before. documentOf lays the columns over the style as categories and series,
 * and readChartDocument checks the result. When that check complains, placeInData leads the JSON
 * path back to a cell, so the table must be kept until the check is over.
 */
#include "document/csv_chart.h"

#include <algorithm>
#include <cstdlib>

#include "document/csv_number.h"
#include "document/csv_table.h"

namespace pie_render {

namespace {

// A year, as a header of years writes one: a whole number 1900 to 2100.
bool isYear(const std::string& text) {
    // The length test turns away other spellings of the same value, such as "2,000" or "2000.0".
    const auto value = readCsvNumber(text, '.');
    return text.size() == 4 && value && *value >= 1900 && *value <= 2100;
}

// The decimal mark is not settled while the header is being sought, so a number under either mark
// will do: "1,5" reads only with a comma.
bool readsAsNumber(const std::string& text) {
    return readCsvNumber(text, '.') || readCsvNumber(text, ',');
}

// The records with what was settled about them. Two counts are in use: row(k) and rowCount() count
// lines of data, while place() counts records from the top, header included, so firstData() must
// be added when going from the first to the second. Pies count from 0 and stand in column pie + 1.
struct DataTable {
    std::vector<CsvRecord> records;
    bool header = false;
    std::size_t width = 0;  // columns: the names, then one per pie
    char decimalMark = '.';

    std::size_t firstData() const { return header ? 1 : 0; }
    std::size_t rowCount() const { return records.size() - firstData(); }
    const CsvRecord& row(std::size_t k) const { return records[firstData() + k]; }
    // Where a category's name, or a pie's value (column >= 1), stands.
    TextPosition place(std::size_t rowIndex, std::size_t column) const {
        const CsvRecord& record = records[rowIndex];
        // A line that stops short of the column has no cell to point at, so its end is given.
        return column < record.cells.size() ? record.cells[column].at : record.end;
    }
    // Where a pie is named: its header, else its first value.
    TextPosition pieHeadPlace(std::size_t pie) const { return place(0, pie + 1); }
    // Empty without a header, and also where the header line has fewer cells than the table has
    // columns.
    std::string pieName(std::size_t pie) const {
        return header && pie + 1 < records[0].cells.size() ? records[0].cells[pie + 1].text : "";
    }
    std::string describeCell(std::size_t k, std::size_t pie) const {
        const std::string name = pieName(pie);
        return "category \"" + row(k).cells[0].text + "\", " +
               (name.empty() ? "pie " + std::to_string(pie + 1) : "pie \"" + name + "\"");
    }
};

// Trailing empty cells make no columns: "a,1,," is two wide. The table takes the widest line, so a
// last column that is empty throughout disappears, while a gap further in stays and is refused by
// readValue.
std::size_t filledWidth(const CsvRecord& record) {
    std::size_t width = record.cells.size();
    while (width > 0 && record.cells[width - 1].text.empty()) --width;
    return width;
}

// The first line names the pies when its first cell is empty or one of its
// others is not a number, or when they are all years (whole numbers 1900 to
// 2100) and the lines below are not. A table of years alone could be
// either, so it must be said.
bool detectHeader(const std::vector<CsvRecord>& records, std::size_t width) {
    const CsvRecord& first = records[0];
    if (first.cells[0].text.empty()) return true;
    // A cell beyond the end of a line counts as empty, and empty text is no number, so a first
    // line shorter than the table is taken for a header.
    const auto text = [&](const CsvRecord& record, std::size_t c) {
        return c < record.cells.size() ? record.cells[c].text : std::string();
    };
    std::string years;
    bool allYears = true;
    for (std::size_t c = 1; c < width; ++c) {
        if (!readsAsNumber(text(first, c))) return true;
        allYears = allYears && isYear(text(first, c));
        years += (years.empty() ? "" : ", ") + text(first, c);
    }
    // Numbers that are not all years are data: "Apples,5,7" is a first category and not a header.
    if (!allYears) return false;
    // A single value below that is no year decides it: "Country,2019,2020" above "France,12,15" is
    // a header. With nothing but years, or no second line, the question stays open and is
    // reported.
    for (std::size_t k = 1; k < records.size(); ++k)
        for (std::size_t c = 1; c < width; ++c)
            if (!isYear(text(records[k], c))) return true;
    failAt(first.cells[0].at, "the first line may name the pies (" + years +
                                  " read as years) or hold data: state which (a header or none)");
}

// Empty and missing cells are passed over, because they say nothing about the mark; readValue
// refuses them later with their place.
bool everyValueReads(const DataTable& table, char mark) {
    for (std::size_t k = 0; k < table.rowCount(); ++k)
        for (std::size_t c = 1; c < table.width && c < table.row(k).cells.size(); ++c) {
            const std::string& text = table.row(k).cells[c].text;
            if (!text.empty() && !readCsvNumber(text, mark)) return false;
        }
    return true;
}

// The mark every number reads with; where both would do ("1,234"), a comma
// in a file separated by semicolons, else a point.
char chooseDecimalMark(const DataTable& table, char separator) {
    const bool point = everyValueReads(table, '.'), comma = everyValueReads(table, ',');
    // "1.5" anywhere rules out the comma and "1,5" the point. When neither mark reads every cell
    // the two are equal as well, so the separator decides and readValue reports the first cell
    // that fails.
    if (point != comma) return point ? '.' : ',';
    return separator == ';' ? ',' : '.';
}

DataTable readTable(const std::string& text, const CsvReading& reading) {
    const char separator = reading.separator ? *reading.separator : detectSeparator(text);
    DataTable table;
    table.records = readCsvRecords(text, separator);
    if (table.records.empty())
        failAt({}, "no data: a chart needs a column of category names and a column of values for each pie");
    // The width has to be known before the header is sought, since detectHeader looks at columns 1
    // to width - 1.
    for (const CsvRecord& record : table.records) table.width = std::max(table.width, filledWidth(record));
    if (table.width < 2)
        failAt(table.records[0].cells[0].at,
               "one column only: a chart needs a column of category names, then one of values for "
               "each pie, split by commas, semicolons or tabs");
    // Must be set before rowCount() and chooseDecimalMark are used: both skip the header through
    // it, and pie names would otherwise be tested as numbers.
    table.header = reading.header ? *reading.header : detectHeader(table.records, table.width);
    if (table.rowCount() == 0)
        failAt(table.records[0].end, "no line of data after the header");
    table.decimalMark = reading.decimalMark ? *reading.decimalMark : chooseDecimalMark(table, separator);
    return table;
}

// Gives a number or fails at the exact spot: the end of a short line, the empty cell, or the cell
// that does not read.
double readValue(const DataTable& table, std::size_t k, std::size_t pie) {
    const CsvRecord& record = table.row(k);
    const std::size_t column = pie + 1;
    if (column >= record.cells.size())
        failAt(record.end, "no value for " + table.describeCell(k, pie) + ": the line has " +
                               std::to_string(record.cells.size()) + " cells of " +
                               std::to_string(table.width));
    const CsvCell& cell = record.cells[column];
    if (cell.text.empty())
        failAt(cell.at, "an empty cell (" + table.describeCell(k, pie) +
                            "): every category needs a value in every pie, 0 for none");
    if (const auto value = readCsvNumber(cell.text, table.decimalMark)) return *value;
    const char other = table.decimalMark == '.' ? ',' : '.';
    // The mark in use is named only when the other one would have read the cell: "1,5" under a
    // point gets the hint, "n/a" does not.
    const std::string hint = readCsvNumber(cell.text, other)
                                 ? std::string(" with the decimal mark \"") + table.decimalMark + "\""
                                 : "";
    failAt(cell.at, "\"" + cell.text + "\" is not a number" + hint + " (" + table.describeCell(k, pie) + ")");
}

nlohmann::json documentOf(const DataTable& table, const nlohmann::json& style) {
    if (!style.is_object()) throw StyleError("expected an object, found " + describeJsonType(style));
    // Refused rather than overwritten, so that data in a style is not dropped without a word.
    for (const char* key : {"categories", "series"})
        if (style.contains(key))
            throw StyleError(std::string(key) + ": the data gives the categories and series; a style "
                             "states everything else");
    nlohmann::json document = style;
    nlohmann::json categories = nlohmann::json::array();
    for (std::size_t k = 0; k < table.rowCount(); ++k) categories.push_back(table.row(k).cells[0].text);
    nlohmann::json series = nlohmann::json::array();
    bool named = false;
    // The width is at least 2, so there is at least one pie, and each gets exactly as many values
    // as there are categories, since readValue does not return for a missing one.
    for (std::size_t pie = 0; pie + 1 < table.width; ++pie) {
        nlohmann::json values = nlohmann::json::array();
        for (std::size_t k = 0; k < table.rowCount(); ++k) values.push_back(readValue(table, k, pie));
        nlohmann::json one = {{"values", std::move(values)}};
        const std::string name = table.pieName(pie);
        if (!name.empty()) one["name"] = name;
        // One named pie is enough to put titles above; a style that states "titles" keeps its own.
        named = named || !name.empty();
        series.push_back(std::move(one));
    }
    // Several pies read apart only by their names.
    if (series.size() > 1 && named && !document.contains("titles")) document["titles"] = "above";
    document["categories"] = std::move(categories);
    document["series"] = std::move(series);
    return document;
}

// "[12]" at `at` in the path: the index, and `at` moved past it.
std::optional<std::size_t> indexIn(const std::string& path, std::size_t& at) {
    // Without a complete "[...]" `at` stays where it was, so callers can tell by comparing it with
    // the path's length whether anything is left unread.
    if (at >= path.size() || path[at] != '[') return std::nullopt;
    const std::size_t close = path.find(']', at);
    if (close == std::string::npos) return std::nullopt;
    const std::size_t index = std::strtoul(path.c_str() + at + 1, nullptr, 10);
    at = close + 1;
    return index;
}

// Where in the data the document's `path` comes from: a category, a pie
// (its header) or one of its values; none for the style's fields.
std::optional<TextPosition> placeInData(const DataTable& table, const std::string& path) {
    // Indices in the path count lines of data. With a header, "series[1].values[2]" becomes record
    // 3, column 2: the fourth record and its third cell.
    const std::size_t first = table.firstData();
    std::size_t at = 0;
    if (path.rfind("categories", 0) == 0) {
        at = 10;
        // A complaint about the whole list has no index and is placed at the first category's
        // name. Anything left after the index means the path is not one of the table's.
        const auto k = indexIn(path, at);
        if (at != path.size()) return std::nullopt;
        return table.place(first + k.value_or(0), 0);
    }
    if (path.rfind("series", 0) != 0) return std::nullopt;
    at = 6;
    const auto pie = indexIn(path, at);
    if (!pie) return at == path.size() ? std::optional(table.pieHeadPlace(0)) : std::nullopt;
    if (at == path.size() || path.compare(at, std::string::npos, ".name") == 0 ||
        path.compare(at, std::string::npos, ".values") == 0)
        return table.pieHeadPlace(*pie);
    if (path.compare(at, 7, ".values") != 0) return std::nullopt;
    at += 7;
    const auto k = indexIn(path, at);
    if (!k || at != path.size()) return std::nullopt;
    return table.place(first + *k, *pie + 1);
}

}  // namespace

nlohmann::json csvChartDocument(const std::string& text, const CsvReading& reading,
                                const nlohmann::json& style) {
    return documentOf(readTable(text, reading), style);
}

ChartDocument readCsvChart(const std::string& text, const CsvReading& reading,
                           const nlohmann::json& style) {
    // Kept in a variable, unlike in csvChartDocument, because the handler below needs the cells'
    // positions.
    const DataTable table = readTable(text, reading);
    const nlohmann::json document = documentOf(table, style);
    try {
        return readChartDocument(document);
    } catch (const DocumentError& error) {
        const std::string& path = error.place().path;
        const std::string message = error.what();
        // The path at the front of the message is cut off, since the position in the data takes
        // its place. A path that leads to no cell belongs to the style, so the message stays whole
        // and becomes a StyleError.
        if (!path.empty() && message.rfind(path + ": ", 0) == 0)
            if (const auto place = placeInData(table, path)) failAt(*place, message.substr(path.size() + 2));
        throw StyleError(message, error.place());
    }
}

}  // namespace pie_render
