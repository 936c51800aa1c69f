#include "paint/svg_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "document/decimal_rounding.h"

namespace pie_render {

namespace {

char* writeHundredths(char* at, int64_t hundredths) {
    if (hundredths == 0) {
        *at++ = '0';  // printf writes "-0.00" for a small negative value: cut, that is 0
        return at;
    }
    if (hundredths < 0) *at++ = '-';
    const uint64_t magnitude = hundredths < 0 ? uint64_t(-hundredths) : uint64_t(hundredths);
    at = std::to_chars(at, at + 24, magnitude / 100).ptr;
    const unsigned cents = unsigned(magnitude % 100);
    if (cents == 0) return at;
    *at++ = '.';
    *at++ = char('0' + cents / 10);
    if (cents % 10 != 0) *at++ = char('0' + cents % 10);
    return at;
}

// The exact rounding for the rest (near a half, or huge): to_chars rounds
// the exact binary value as printf does, without its locale.
char* writeRounded(char* at, double value) {
    char* end = std::to_chars(at, at + kLongestSvgNumber, value, std::chars_format::fixed, 2).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    if (end - at == 2 && at[0] == '-' && at[1] == '0') {
        *at++ = '0';
        return at;
    }
    return end;
}

}  // namespace

char* writeSvgNumber(char* at, double value) {
    if (!std::isfinite(value)) value = 0;
    int64_t hundredths = 0;
    if (nearestWholeBeyondDoubt(value * 100, &hundredths)) return writeHundredths(at, hundredths);
    return writeRounded(at, value);
}

void appendSvgNumber(std::string& out, double value) {
    char text[kLongestSvgNumber];
    out.append(text, writeSvgNumber(text, value));
}

}  // namespace pie_render
