#include "document/utf8_text.h"

namespace pie_render {

Utf8Character decodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned first = byte(at);
    if (first < 0x80) return {1, first};
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    char32_t codePoint = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        codePoint = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        codePoint = first & 0x0Fu;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        codePoint = first & 0x07u;
    } else {
        return {};
    }
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
    if (at + length > text.size()) return {};
    if (byte(at + 1) < low || byte(at + 1) > high) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0u) != 0x80u) return {};
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3Fu);
    }
    return {length, codePoint};
}

bool isControlForDisplay(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string shownText(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character character = decodeUtf8(text, i);
        if (character.length == 0) {
            shown += "\xEF\xBF\xBD";  // U+FFFD
            ++i;
            continue;
        }
        const char32_t c = character.codePoint;
        if (!isControlForDisplay(c)) {
            shown.append(text, i, character.length);
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            shown += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) shown += digits[(c >> shift) & 15u];
        }
        i += character.length;
    }
    return shown;
}

}  // namespace pie_render
