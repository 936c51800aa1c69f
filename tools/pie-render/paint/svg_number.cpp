#include "paint/svg_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace pie_render {

namespace {

// The nearest whole number of hundredths, when the product in doubles shows
// it beyond doubt: far from a half, and small enough that the product's
// rounding (under 2^-12 below 2^40) cannot carry it across one.
bool nearestHundredths(double value, int64_t* hundredths) {
    const double scaled = value * 100;
    if (!(std::fabs(scaled) < 1e12)) return false;
    const double below = std::floor(scaled);
    const double fraction = scaled - below;  // exact at this size
    if (std::fabs(fraction - 0.5) < 1e-3) return false;
    *hundredths = static_cast<int64_t>(below) + (fraction > 0.5 ? 1 : 0);
    return true;
}

void appendHundredths(std::string& out, int64_t hundredths) {
    if (hundredths == 0) {
        out += '0';  // printf writes "-0.00" for a small negative value: cut, that is 0
        return;
    }
    if (hundredths < 0) out += '-';
    const uint64_t magnitude = hundredths < 0 ? uint64_t(-hundredths) : uint64_t(hundredths);
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, magnitude / 100).ptr);
    const unsigned cents = unsigned(magnitude % 100);
    if (cents == 0) return;
    out += '.';
    out += char('0' + cents / 10);
    if (cents % 10 != 0) out += char('0' + cents % 10);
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
    if (nearestHundredths(value, &hundredths)) appendHundredths(out, hundredths);
    else appendRounded(out, value);
}

}  // namespace pie_render
