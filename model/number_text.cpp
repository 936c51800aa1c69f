#include "model/number_text.h"

#include <charconv>
#include <cmath>

namespace dorna {

namespace {

// to_chars never consults the locale, so the text is the same on every build.
int32_t writeGeneral(double number, char* first, char* last) {
    if (std::isnan(number)) number = std::fabs(number);  // no "-nan"
    const std::to_chars_result written =
        std::to_chars(first, last, number, std::chars_format::general, 6);
    if (written.ec != std::errc()) return 0;
    return static_cast<int32_t>(written.ptr - first);
}

}  // namespace

int32_t writeNumberText(double number, int32_t percentFlag, char* buffer, int32_t capacity) {
    if (capacity < 1) return 0;
    char* const last = buffer + capacity;
    if (percentFlag == 0) return writeGeneral(number, buffer, last);

    // A non-finite share reads as its number does ("inf%", "nan%"), as the
    // value piece of the same slice reads.
    const int32_t digits = writeGeneral(number * 100.0, buffer, last - 1);
    if (digits == 0) return 0;
    buffer[digits] = '%';
    return digits + 1;
}

}  // namespace dorna
