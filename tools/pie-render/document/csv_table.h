// Reading a CSV or TSV file as a spreadsheet writes one (RFC 4180, with the
// liberties spreadsheets take): fields split by a separator, records by line
// breaks, quoted fields holding separators, quotes ("" for one) and line
// breaks. Every cell keeps the place it started at, for messages.
#ifndef PIE_RENDER_CSV_TABLE_H
#define PIE_RENDER_CSV_TABLE_H

#include <string>
#include <vector>

#include "document/document_limits.h"
#include "document/json_reader.h"

namespace pie_render {

// A data file that cannot be read; the message starts "LINE:COLUMN: " (the
// column in characters, as in a text editor), its place() says the same.
class CsvError : public DocumentError {
public:
    using DocumentError::DocumentError;
};

[[noreturn]] void failAt(const TextPosition& at, const std::string& message);

struct CsvCell {
    std::string text;     // unquoted, spaces around it dropped; line breaks as "\n"
    TextPosition at;      // its first character (the opening quote of a quoted one)
};

struct CsvRecord {
    std::vector<CsvCell> cells;
    TextPosition end;  // just past its last cell, for a cell it lacks
};

// The separator the first records agree on: the first of tab, semicolon and
// comma that splits each of them into the same number of cells (two or
// more); else the one the first record holds most of; else a comma.
char detectSeparator(const std::string& text);

// More cells than a chart of kMaxSlices slices can have (each value, the
// names and the header): what a table costs to hold stays bounded by what
// can be drawn.
constexpr std::size_t kMaxCsvCells = 3 * kMaxSlices;

// Every record of the text but blank ones (no cell holds anything: their
// cells are neither kept nor counted). A byte order mark at the start is
// skipped. Refuses, at their place: text that is not UTF-8, a NUL byte, an
// unclosed quote, a quote inside an unquoted cell, text after a closing
// quote, a cell longer than kMaxStringBytes, the cell past kMaxCsvCells, a
// line of more than kMaxSlices values, and the line from which the table
// must hold more than kMaxSlices slices (its lines of data, all but a
// header, times its widest line's values), before the chart is built.
std::vector<CsvRecord> readCsvRecords(const std::string& text, char separator);

}  // namespace pie_render

#endif
