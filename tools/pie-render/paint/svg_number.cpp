#include "paint/svg_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "document/decimal_rounding.h"

namespace pie_render {

namespace {

// Written into a buffer and appended once: an SVG holds many numbers.
void appendHundredths(std::string& out, int64_t hundredths) {
    if (hundredths == 0) {
        out += '0';  // printf writes "-0.00" for a small negative value: cut, that is 0
        return;
    }
    char text[32];
    char* end = text;
    if (hundredths < 0) *end++ = '-';
    const uint64_t magnitude = hundredths < 0 ? uint64_t(-hundredths) : uint64_t(hundredths);
    end = std::to_chars(end, text + sizeof text, magnitude / 100).ptr;
    const unsigned cents = unsigned(magnitude % 100);
    if (cents != 0) {
        *end++ = '.';
        *end++ = char('0' + cents / 10);
        if (cents % 10 != 0) *end++ = char('0' + cents % 10);
    }
    out.append(text, end);
}

// The exact rounding for the rest (near a half, or huge): to_chars rounds
// the exact binary value as printf does, without its locale.
void appendRounded(std::string& out, double value) {
    char text[400];  // the longest fixed text of a double with two decimals
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    if (end - text == 2 && text[0] == '-' && text[1] == '0') {
        out += '0';
        return;
    }
    out.append(text, end);
}

}  // namespace

void appendSvgNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0;
    int64_t hundredths = 0;
    if (nearestWholeBeyondDoubt(value * 100, &hundredths)) appendHundredths(out, hundredths);
    else appendRounded(out, value);
}

}  // namespace pie_render
