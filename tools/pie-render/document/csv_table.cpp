#include "document/csv_table.h"

#include <algorithm>

#include "document/utf8_text.h"

namespace pie_render {

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c, char separator) { return (c == ' ' || c == '\t') && c != separator; }

// Walks the text a character at a time, knowing its line and column.
class Cursor {
public:
    Cursor(const std::string& text, std::size_t start) : text_(text), i_(start) {}

    bool done() const { return i_ >= text_.size(); }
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

std::size_t startOfData(const std::string& text) {
    return text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
}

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
    const auto last = cell.text.find_last_not_of(separator == '\t' ? " " : " \t");
    cell.text.erase(last == std::string::npos ? 0 : last + 1);
}

// One record, from the cursor to past its line break; `cellsLeft` counts
// down the cells the table may still hold.
CsvRecord readRecord(Cursor& cursor, char separator, std::size_t& cellsLeft) {
    CsvRecord record;
    for (;;) {
        while (!cursor.done() && isBlank(cursor.peek(), separator)) cursor.take();
        CsvCell cell;
        cell.at = cursor.place();
        if (cellsLeft-- == 0)
            failAt(cell.at, "more than " + std::to_string(kMaxCsvCells) +
                                " cells (a chart has at most " + std::to_string(kMaxSlices) + " slices)");
        if (!cursor.done() && cursor.peek() == '"') readQuoted(cursor, separator, cell);
        else readUnquoted(cursor, separator, cell);
        checkLength(cell);
        record.cells.push_back(std::move(cell));
        record.end = cursor.place();
        if (cursor.done()) break;
        const bool lineEnds = isLineBreak(cursor.peek());
        cursor.take();
        if (lineEnds) break;
    }
    return record;
}

bool isBlankRecord(const CsvRecord& record) {
    return std::all_of(record.cells.begin(), record.cells.end(),
                       [](const CsvCell& cell) { return cell.text.empty(); });
}

// Cells up to the last that holds something: spreadsheets pad rows with
// separators to the widest.
std::size_t filledWidth(const CsvRecord& record) {
    std::size_t width = record.cells.size();
    while (width > 0 && record.cells[width - 1].text.empty()) --width;
    return width;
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
    while (!cursor.done()) {
        CsvRecord record = readRecord(cursor, separator, cellsLeft);
        if (!isBlankRecord(record)) records.push_back(std::move(record));
    }
    return records;
}

}  // namespace pie_render
