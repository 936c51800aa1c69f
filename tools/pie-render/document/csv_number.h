// Numbers as spreadsheets write them into data files: "1234.5", "1,234.5",
// "1.234,5" or "1 234,5" (grouped by threes), "-2", "3e6", "12.5%".
#ifndef PIE_RENDER_CSV_NUMBER_H
#define PIE_RENDER_CSV_NUMBER_H

#include <optional>
#include <string>
#include <string_view>

namespace pie_render {

// The number the text writes with `decimalMark` ('.' or ','): an optional
// sign, digits (grouped by threes with the other mark, a space, a no-break
// space or a narrow no-break space, one kind throughout), the decimal mark
// and digits, an exponent, and a percent sign, which is dropped (a share of
// 12.5% counts 12.5, in proportion to the others). None when it is not one,
// or lies beyond the double range.
std::optional<double> readCsvNumber(std::string_view text, char decimalMark);

// How a number was written, for its labels to be written alike.
struct CsvNumberWriting {
    std::string grouping;  // the separator between groups of three, if any
    int decimals = 0;      // digits after the decimal mark
    bool exponent = false;
    bool percent = false;  // ends in a percent sign
};
// The same reading, with how the text wrote the number.
std::optional<double> readCsvNumber(std::string_view text, char decimalMark, CsvNumberWriting& writing);

}  // namespace pie_render

#endif
