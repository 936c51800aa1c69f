#include "document/csv_table.h"

#include <algorithm>
#include <optional>

#include "document/utf8_text.h"

namespace pie_render {

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
// A tab is no blank when it separates cells: skipping it would lose the empty cells of a TSV row.
bool isBlank(char c, char separator) { return (c == ' ' || c == '\t') && c != separator; }

// Walks the text a character at a time, knowing its line and column.
class Cursor {
public:
    // Keeps a reference, so the text must outlive the cursor.
    Cursor(const std::string& text, std::size_t start) : text_(text), i_(start) {}

    bool done() const { return i_ >= text_.size(); }
    // Has no bounds check: callers ask done() first, and take() needs the same.
    char peek() const { return text_[i_]; }
    const TextPosition& place() const { return place_; }

    // Moves past one character (a CR LF pair is one line break), appending
    // it to `out` when given; a line break is appended as "\n".
    void take(std::string* out = nullptr) {
        const char c = text_[i_];
        if (c == '\0') failAt(place_, "a NUL byte (a data file is text)");
        if (isLineBreak(c)) {
            i_ += c == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n' ? 2 : 1;
            ++place_.line;
            place_.column = 1;
            if (out) *out += '\n';
            return;
        }
        const std::size_t length = decodeUtf8(text_, i_).length;
        if (length == 0) {
            static const char digits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            failAt(place_, std::string("byte 0x") + digits[byte >> 4] + digits[byte & 15] +
                               " is not UTF-8 text (save the file as UTF-8)");
        }
        if (out) out->append(text_, i_, length);
        i_ += length;
        ++place_.column;
    }

private:
    const std::string& text_;
    std::size_t i_;
    TextPosition place_;
};

// A text shorter than the mark compares unequal to it, so short and empty files start at 0.
std::size_t startOfData(const std::string& text) {
    return text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
}

// Counts bytes, not characters, once quotes and the blanks around the cell are gone.
void checkLength(const CsvCell& cell) {
    if (cell.text.size() > kMaxStringBytes)
        failAt(cell.at, "a cell of more than " + std::to_string(kMaxStringBytes) +
                            " bytes (the most a cell may hold)");
}

// A quoted cell, from its opening quote through the blanks after its
// closing one.
void readQuoted(Cursor& cursor, char separator, CsvCell& cell) {
    cursor.take();
    for (;;) {
        if (cursor.done())
            failAt(cell.at, "the quote opened here is never closed (a quote in a quoted cell is "
                            "written twice: \"\")");
        // A quote is stepped over first and judged by what follows: a second one falls through and
        // is appended, anything else closes the cell. So "a""b" gives a"b, and "" gives an empty
        // cell.
        if (cursor.peek() == '"') {
            cursor.take();
            if (cursor.done() || cursor.peek() != '"') break;
        }
        cursor.take(&cell.text);
    }
    while (!cursor.done() && isBlank(cursor.peek(), separator)) cursor.take();
    if (!cursor.done() && cursor.peek() != separator && !isLineBreak(cursor.peek()))
        failAt(cursor.place(), "text after the closing quote of a cell (a quote inside a quoted "
                               "cell is written twice: \"\")");
}

void readUnquoted(Cursor& cursor, char separator, CsvCell& cell) {
    while (!cursor.done() && cursor.peek() != separator && !isLineBreak(cursor.peek())) {
        if (cursor.peek() == '"')
            failAt(cursor.place(), "a quote inside a cell that does not start with one (quote the "
                                   "whole cell and write the quote twice: \"\")");
        cursor.take(&cell.text);
    }
    // Blanks inside the cell stay, those at its end go. readRecord has skipped the ones in front,
    // so npos here means an empty cell.
    const auto last = cell.text.find_last_not_of(separator == '\t' ? " " : " \t");
    cell.text.erase(last == std::string::npos ? 0 : last + 1);
}

// One cell from the cursor (the blanks before it skipped), then past the
// separator or line break after it. True when the record ends with it;
// `end` is where it ended.
bool readCell(Cursor& cursor, char separator, CsvCell& cell, TextPosition& end) {
    while (!cursor.done() && isBlank(cursor.peek(), separator)) cursor.take();
    cell.at = cursor.place();
    if (!cursor.done() && cursor.peek() == '"') readQuoted(cursor, separator, cell);
    else readUnquoted(cursor, separator, cell);
    checkLength(cell);
    end = cursor.place();
    if (cursor.done()) return true;
    const bool lineEnds = isLineBreak(cursor.peek());
    cursor.take();
    return lineEnds;
}

// One record, from the cursor to past its line break; `cellsLeft` counts
// down the cells the table may still hold. Empty cells are kept only once a
// cell that holds something follows them or the record ends holding
// something, their places read again from where they began: a line of
// separators alone (a spreadsheet's padding) costs nothing and counts
// toward no bound.
CsvRecord readRecord(Cursor& cursor, char separator, std::size_t& cellsLeft) {
    CsvRecord record;
    const auto keep = [&](CsvCell cell) {
        if (cellsLeft-- == 0)
            failAt(cell.at, "more than " + std::to_string(kMaxCsvCells) +
                                " cells (a chart has at most " + std::to_string(kMaxSlices) + " slices)");
        // Each cell after the names is a pie's value on every line of data.
        if (record.cells.size() > kMaxSlices)
            failAt(cell.at, "more than " + std::to_string(kMaxSlices) +
                                " values on one line (a chart has at most " + std::to_string(kMaxSlices) +
                                " slices)");
        record.cells.push_back(std::move(cell));
    };
    std::optional<Cursor> emptiesFrom;
    std::size_t empties = 0;
    const auto keepEmpties = [&] {
        TextPosition end;
        for (Cursor again = *emptiesFrom; empties > 0; --empties) {
            CsvCell cell;
            readCell(again, separator, cell, end);
            keep(std::move(cell));
        }
    };
    for (bool last = false; !last;) {
        const Cursor start = cursor;
        CsvCell cell;
        last = readCell(cursor, separator, cell, record.end);
        if (cell.text.empty()) {
            if (empties++ == 0) emptiesFrom.emplace(start);
            continue;
        }
        keepEmpties();
        keep(std::move(cell));
    }
    if (!record.cells.empty()) keepEmpties();
    return record;
}

bool isBlankRecord(const CsvRecord& record) { return record.cells.empty(); }

// Cells up to the last that holds something: spreadsheets pad rows with
// separators to the widest.
std::size_t filledWidth(const CsvRecord& record) {
    // Gaps inside the row still count: a, empty, c, empty has width 3.
    std::size_t width = record.cells.size();
    while (width > 0 && record.cells[width - 1].text.empty()) --width;
    return width;
}

// The slices a table of these records must have at least: every line of
// data (all but a header) holds a value for each column after the names.
void refuseTooManySlices(const std::vector<CsvRecord>& records, std::size_t width) {
    const std::size_t lines = records.size() > 1 ? records.size() - 1 : 1;
    if (width < 2 || lines * (width - 1) <= kMaxSlices) return;
    failAt(records.back().cells.front().at,
           "more than " + std::to_string(kMaxSlices) + " slices: at least " + std::to_string(lines) +
               " lines of data of " + std::to_string(width - 1) + " values (a chart has at most " +
               std::to_string(kMaxSlices) + ")");
}

// The first records read with `separator`, or none when it leaves any of
// them unreadable.
std::vector<CsvRecord> firstRecords(const std::string& text, char separator, std::size_t most) {
    std::vector<CsvRecord> records;
    std::size_t cellsLeft = kMaxCsvCells;
    try {
        Cursor cursor(text, startOfData(text));
        while (!cursor.done() && records.size() < most) {
            CsvRecord record = readRecord(cursor, separator, cellsLeft);
            if (!isBlankRecord(record)) records.push_back(std::move(record));
        }
    } catch (const CsvError&) {
        // One fault also drops the records already read, so a separator is not judged by a
        // readable start alone.
        return {};
    }
    return records;
}

}  // namespace

void failAt(const TextPosition& at, const std::string& message) {
    throw CsvError(std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message,
                   {"", at.line, at.column});
}

char detectSeparator(const std::string& text) {
    constexpr std::size_t kRecordsLooked = 50;
    // The first that agrees wins, so the order matters: "1,5;2,5" is two cells by semicolon and
    // three by comma, and trying the semicolon first keeps decimal commas inside their cells.
    const char candidates[] = {'\t', ';', ','};
    for (const char separator : candidates) {
        const auto records = firstRecords(text, separator, kRecordsLooked);
        if (records.empty()) continue;
        const std::size_t width = filledWidth(records.front());
        const bool agree = width >= 2 && std::all_of(records.begin(), records.end(), [&](const CsvRecord& r) {
            return filledWidth(r) == width;
        });
        if (agree) return separator;
    }
    // With no agreement the first record alone decides, its empty cells included. Asking for more
    // than 1 keeps the comma when nothing splits the record, and the earlier candidate wins a tie.
    // "a;b;c" above "1;2" gives 1, 3 and 1 cells, hence the semicolon.
    char best = ',';
    std::size_t most = 1;
    for (const char separator : candidates) {
        const auto records = firstRecords(text, separator, 1);
        const std::size_t width = records.empty() ? 0 : records.front().cells.size();
        if (width > most) {
            best = separator;
            most = width;
        }
    }
    return best;
}

std::vector<CsvRecord> readCsvRecords(const std::string& text, char separator) {
    std::vector<CsvRecord> records;
    Cursor cursor(text, startOfData(text));
    std::size_t cellsLeft = kMaxCsvCells;
    std::size_t width = 0;
    while (!cursor.done()) {
        CsvRecord record = readRecord(cursor, separator, cellsLeft);
        if (isBlankRecord(record)) continue;
        width = std::max(width, filledWidth(record));
        records.push_back(std::move(record));
        refuseTooManySlices(records, width);
    }
    return records;
}

}  // namespace pie_render
