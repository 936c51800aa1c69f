#include "document/csv_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/csv_number.h"
#include "document/csv_table.h"
#include "document/document_limits.h"
#include "document/document_parts.h"
#include "document/total_row.h"
#include "document/utf8_text.h"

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

std::string placeText(const TextPosition& at) {
    return std::to_string(at.line) + ":" + std::to_string(at.column);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

struct DataTable {
    std::vector<CsvRecord> records;
    bool header = false;
    std::size_t width = 0;  // columns: the names, then one per pie
    char decimalMark = '.';
    // What is drawn: data rows (k) and pies (a column's index less one), in order.
    std::vector<std::size_t> rows, pies;
    std::vector<std::string> warnings;  // "LINE:COLUMN: ..."

    void warn(const TextPosition& at, const std::string& message) {
        warnings.push_back(shownText(placeText(at) + ": " + message));
    }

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

// Each value cell in turn, while `visit` says to go on.
template <typename Visit>
void forEachValueCell(const DataTable& table, Visit visit) {
    for (std::size_t k = 0; k < table.rowCount(); ++k)
        for (std::size_t c = 1; c < table.width && c < table.row(k).cells.size(); ++c)
            if (!table.row(k).cells[c].text.empty() && !visit(table.row(k).cells[c])) return;
}

// A mark one cell decides ("2,5" reads with a comma only) gives another cell
// a reading it may not mean ("1,234" is then 1.234, not 1234): said, with both.
void warnOfDecidedMark(DataTable& table, char mark) {
    const char other = mark == '.' ? ',' : '.';
    const CsvCell* decider = nullptr;
    const CsvCell* changed = nullptr;
    forEachValueCell(table, [&](const CsvCell& cell) {
        const auto mine = readCsvNumber(cell.text, mark), theirs = readCsvNumber(cell.text, other);
        if (!decider && mine && !theirs) decider = &cell;
        if (!changed && mine && theirs && *mine != *theirs) changed = &cell;
        return !(decider && changed);
    });
    if (!decider || !changed) return;
    table.warn(changed->at, quoted(changed->text) + " reads as " + messageNumber(*readCsvNumber(changed->text, mark)) +
                                ", not " + messageNumber(*readCsvNumber(changed->text, other)) +
                                ": the decimal mark is \"" + mark + "\" because " + quoted(decider->text) + " at " +
                                placeText(decider->at) + " reads with no other (--decimal-mark states it)");
}

// The mark every number reads with; where both would do ("1,234"), a comma
// in a file separated by semicolons, else a point.
char chooseDecimalMark(DataTable& table, char separator) {
    const bool point = everyValueReads(table, '.'), comma = everyValueReads(table, ',');
    if (point == comma) return separator == ';' ? ',' : '.';
    const char mark = point ? '.' : ',';
    warnOfDecidedMark(table, mark);
    return mark;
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

double readValue(const DataTable& table, std::size_t k, std::size_t pie, CsvNumberWriting& writing) {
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
    if (const auto value = readCsvNumber(cell.text, table.decimalMark, writing)) return *value;
    const char other = table.decimalMark == '.' ? ',' : '.';
    const std::string hint = readCsvNumber(cell.text, other)
                                 ? std::string(" with the decimal mark \"") + table.decimalMark + "\""
                                 : "";
    failAt(cell.at, "\"" + cell.text + "\" is not a number" + hint + " (" + table.describeCell(k, pie) + ")");
}

// The pies --column names, by header, in the order named; every column
// when none is named.
void choosePies(DataTable& table, const std::vector<std::string>& names) {
    for (std::size_t pie = 0; pie + 1 < table.width && names.empty(); ++pie) table.pies.push_back(pie);
    std::string known;
    for (std::size_t pie = 0; pie + 1 < table.width; ++pie)
        known += (known.empty() ? "" : ", ") + quoted(table.pieName(pie));
    for (const std::string& name : names) {
        if (!table.header)
            failAt(table.records[0].cells[0].at, "--column " + quoted(name) +
                                                     ": the table has no header line naming its columns");
        std::size_t pie = 0;
        while (pie + 1 < table.width && table.pieName(pie) != name) ++pie;
        if (pie + 1 >= table.width)
            failAt(table.records[0].cells[0].at, "--column " + quoted(name) + ": no such column (the columns are " +
                                                     known + ")");
        if (std::find(table.pies.begin(), table.pies.end(), pie) == table.pies.end()) table.pies.push_back(pie);
    }
    // Refused at the first column past the bound, before any value is read.
    if (table.pies.size() > kMaxPies)
        failAt(table.pieHeadPlace(table.pies[kMaxPies]),
               std::to_string(table.pies.size()) + " columns of values make more than the " +
                   std::to_string(kMaxPies) + " pies a chart may have");
}

struct ColumnValues {
    std::vector<double> values;  // by data row
    std::vector<CsvNumberWriting> writing;
    bool percent = true;  // every value written with a percent sign
};

std::vector<ColumnValues> readColumns(const DataTable& table) {
    std::vector<ColumnValues> columns;
    for (const std::size_t pie : table.pies) {
        ColumnValues column;
        for (std::size_t k = 0; k < table.rowCount(); ++k) {
            CsvNumberWriting writing;
            column.values.push_back(readValue(table, k, pie, writing));
            column.percent = column.percent && writing.percent;
            column.writing.push_back(writing);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// A last row named as a total and holding the sum of the rows above in
// every pie (to half a unit of its last decimal written) is left out.
void leaveOutTotalRow(DataTable& table, const std::vector<ColumnValues>& columns) {
    const std::size_t last = table.rowCount() - 1;
    if (last == 0 || !namesATotal(table.row(last).cells[0].text)) return;
    for (const ColumnValues& column : columns) {
        double sum = 0;
        for (std::size_t k = 0; k < last; ++k) sum += column.values[k];
        const double total = column.values[last];
        const double unit = std::pow(10.0, -column.writing[last].decimals);
        if (std::fabs(total - sum) > std::max(unit / 2, 1e-9 * std::fabs(sum))) return;
    }
    table.rows.pop_back();
    table.warn(table.place(table.firstData() + last, 0),
               "the last row " + quoted(table.row(last).cells[0].text) +
                   " is the sum of the rows above and is left out (--keep-total-row draws it as a slice)");
}

void leaveOutExcluded(DataTable& table, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const auto kept = std::remove_if(table.rows.begin(), table.rows.end(),
                                         [&](std::size_t k) { return table.row(k).cells[0].text == name; });
        if (kept == table.rows.end())
            failAt(table.records[0].cells[0].at, "--exclude " + quoted(name) + ": no category of that name");
        table.rows.erase(kept, table.rows.end());
    }
    if (table.rows.empty()) failAt(table.records[0].cells[0].at, "--exclude leaves no category to draw");
}

// A pie written in percent is drawn as the values' parts of their sum; when
// that sum is not about 100, each label's share differs from its cell.
void warnOfPercentSums(DataTable& table, const std::vector<ColumnValues>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].percent) continue;
        double sum = 0, largest = 0;
        for (const std::size_t k : table.rows) {
            sum += columns[i].values[k];
            largest = std::max(largest, columns[i].values[k]);
        }
        if (sum >= 99 && sum <= 101) continue;
        const double factor = sum > 0 ? 100 / sum : 0;
        refhost::NumberStyle oneDecimal;
        oneDecimal.decimals = 1;
        const std::string name = table.pieName(table.pies[i]);
        table.warn(table.pieHeadPlace(table.pies[i]),
                   (name.empty() ? "pie " + std::to_string(table.pies[i] + 1) : quoted(name)) +
                       " is written in percent but sums to " + messageNumber(sum) +
                       "%: its shares are rescaled by 100/" + messageNumber(sum) + " to fill the pie, so " +
                       messageNumber(largest) + "% is drawn as " + refhost::formatWithStyle(oneDecimal, largest * factor) + "%");
    }
}

// The labels' formats as the values were written: their decimal mark, the
// grouping of their thousands, their most decimals, a percent sign.
nlohmann::json writtenFormats(const DataTable& table, const std::vector<ColumnValues>& columns) {
    std::string grouping;
    int decimals = 0;
    bool exponent = false, percent = !columns.empty();
    for (const ColumnValues& column : columns) {
        percent = percent && column.percent;
        for (const std::size_t k : table.rows) {
            const CsvNumberWriting& writing = column.writing[k];
            if (grouping.empty()) grouping = writing.grouping;
            decimals = std::max(decimals, writing.decimals);
            exponent = exponent || writing.exponent;
        }
    }
    nlohmann::json value = nlohmann::json::object(), share = {{"percent", true}, {"decimals", 1}};
    if (table.decimalMark == ',') value["decimalPoint"] = share["decimalPoint"] = ",";
    if (!grouping.empty()) value["thousands"] = grouping;
    if (decimals > 0 && !exponent) value["decimals"] = std::min(decimals, 10);
    if (percent) value["suffix"] = "%";
    return {{"value", {{"show", false}, {"format", value}}}, {"percent", {{"show", false}, {"format", share}}}};
}

// The style's labels over the data's formats: a piece the style gives as an
// object is shown unless it says otherwise, as anywhere in a document.
nlohmann::json labelsOver(nlohmann::json labels, const nlohmann::json& style) {
    if (!style.contains("labels")) return labels;
    nlohmann::json given = normalizedLabels(style["labels"]);
    if (given.is_object())
        for (const char* piece : {"value", "percent"})
            if (given.contains(piece) && given[piece].is_object() && !given[piece].contains("show"))
                given[piece]["show"] = true;
    mergeInto(labels, given);
    return labels;
}

nlohmann::json documentOf(DataTable& table, const CsvReading& reading, const nlohmann::json& style) {
    if (!style.is_object()) throw StyleError("expected an object, found " + describeJsonType(style));
    for (const char* key : {"categories", "series"})
        if (style.contains(key))
            throw StyleError(std::string(key) + ": the data gives the categories and series; a style "
                             "states everything else");
    choosePies(table, reading.columns);
    const std::vector<ColumnValues> columns = readColumns(table);
    for (std::size_t k = 0; k < table.rowCount(); ++k) table.rows.push_back(k);
    if (!reading.keepTotalRow) leaveOutTotalRow(table, columns);
    leaveOutExcluded(table, reading.excluded);
    warnOfPercentSums(table, columns);

    nlohmann::json document = style;
    document["labels"] = labelsOver(writtenFormats(table, columns), style);
    nlohmann::json& labels = document["labels"];
    for (const char* piece : {"value", "percent"}) {
        // A style's labels of the wrong kind are refused as they stand, below.
        if (!reading.decimals || !labels.is_object() || !labels[piece].is_object()) continue;
        if (nlohmann::json& format = labels[piece]["format"]; format.is_object()) format["decimals"] = *reading.decimals;
    }
    nlohmann::json categories = nlohmann::json::array();
    for (const std::size_t k : table.rows) categories.push_back(table.row(k).cells[0].text);
    nlohmann::json series = nlohmann::json::array();
    bool named = false;
    for (std::size_t i = 0; i < table.pies.size(); ++i) {
        nlohmann::json values = nlohmann::json::array();
        for (const std::size_t k : table.rows) values.push_back(columns[i].values[k]);
        nlohmann::json one = {{"values", std::move(values)}};
        const std::string name = table.pieName(table.pies[i]);
        if (!name.empty()) one["name"] = name;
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
    const std::size_t first = table.firstData();
    std::size_t at = 0;
    if (path.rfind("categories", 0) == 0) {
        at = 10;
        const auto k = indexIn(path, at);
        if (at != path.size() || k.value_or(0) >= table.rows.size()) return std::nullopt;
        return table.place(first + table.rows[k.value_or(0)], 0);
    }
    if (path.rfind("series", 0) != 0) return std::nullopt;
    at = 6;
    const auto index = indexIn(path, at);
    if (!index) return at == path.size() ? std::optional(table.pieHeadPlace(table.pies[0])) : std::nullopt;
    if (*index >= table.pies.size()) return std::nullopt;
    const std::size_t pie = table.pies[*index];
    if (at == path.size() || path.compare(at, std::string::npos, ".name") == 0 ||
        path.compare(at, std::string::npos, ".values") == 0)
        return table.pieHeadPlace(pie);
    if (path.compare(at, 7, ".values") != 0) return std::nullopt;
    at += 7;
    const auto k = indexIn(path, at);
    if (!k || at != path.size() || *k >= table.rows.size()) return std::nullopt;
    return table.place(first + table.rows[*k], pie + 1);
}

}  // namespace

nlohmann::json csvChartDocument(const std::string& text, const CsvReading& reading,
                                const nlohmann::json& style, std::vector<std::string>* warnings) {
    DataTable table = readTable(text, reading);
    nlohmann::json document = documentOf(table, reading, style);
    if (warnings) *warnings = std::move(table.warnings);
    return document;
}

ChartDocument readCsvChart(const std::string& text, const CsvReading& reading,
                           const nlohmann::json& style) {
    DataTable table = readTable(text, reading);
    const nlohmann::json document = documentOf(table, reading, style);
    try {
        ChartDocument chart = readChartDocument(document);
        chart.warnings.insert(chart.warnings.begin(), table.warnings.begin(), table.warnings.end());
        return chart;
    } catch (const DocumentError& error) {
        const std::string& path = error.place().path;
        const std::string message = error.what();
        if (!path.empty() && message.rfind(path + ": ", 0) == 0)
            if (const auto place = placeInData(table, path)) failAt(*place, message.substr(path.size() + 2));
        throw StyleError(message, error.place());
    }
}

}  // namespace pie_render
