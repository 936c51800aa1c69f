/*
 * Converts colours between text and Rgba. parseColour checks every digit before combining them, so
 * its helpers never meet the -1 of hexDigit, and text that formatColour writes reads back as the
 * same colour.
 */
#include "document/colour.h"

#include <cstdio>

namespace pie_render {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<refhost::Rgba> parseColour(const std::string& text) {
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    const std::string digits = text.substr(1);
    for (char c : digits)
        if (hexDigit(c) < 0) return std::nullopt;
    auto pair = [&](std::size_t i) {
        return static_cast<uint8_t>(hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1]));
    };
    // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and f becomes 255, so
    // "#f80" equals "#ff8800".
    auto single = [&](std::size_t i) { return static_cast<uint8_t>(hexDigit(digits[i]) * 17); };
    refhost::Rgba colour;
    if (digits.size() == 3) {
        colour = {single(0), single(1), single(2), 255};
    } else if (digits.size() == 6 || digits.size() == 8) {
        colour = {pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : uint8_t{255}};
    } else {
        return std::nullopt;
    }
    return colour;
}

std::string formatColour(const refhost::Rgba& colour) {
    char text[16];
    // An opaque colour drops its alpha, which parseColour puts back as 255. The longest text is
    // nine characters and the terminator, within the buffer.
    if (colour.a == 255)
        std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", colour.r, colour.g, colour.b,
                      colour.a);
    return text;
}

}  // namespace pie_render
