// One stable line per display record.
#include <algorithm>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// Turns a display record into one line of text. printRecord chooses a line builder by the record's
// kind, so only the union member that kind uses is read. The builders share small helpers that
// write integers, colours, points and quoted bytes, and no state is kept between calls.
std::string num(int64_t value) { return integerText(value); }

// Each byte goes through num as an integer, so 255 prints as "255" rather than as a character.
std::string rgba(const uint8_t* c) {
    return num(c[0]) + "," + num(c[1]) + "," + num(c[2]) + "," + num(c[3]);
}

std::string point(int32_t x, int32_t y) { return "(" + num(x) + "," + num(y) + ")"; }

// Printable ASCII as it is, every other byte (and the quote and backslash,
// so that the text reads back unambiguously) as \xNN.
std::string quoted(const char* bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        // Plain char may be signed; without the cast a byte such as 0xe9 would be negative and
        // index before the start of digits. As unsigned it gives 14 and 9, hence \xe9.
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b <= 0x7e && b != '"' && b != '\\') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out + "\"";
}

std::string fillLine(const SliceStyle& fill) {
    std::string line = "FILL kind=" + num(fill.fillKind) + " c1=" + rgba(fill.colour1) +
                       " c2=" + rgba(fill.colour2);
    if (fill.fillKind == FILL_STOPS) {
        line += " stops=" + num(fill.stopCount);
        // The line shows the raw count, but only colours that exist in the fixed array are read: a
        // count of -1 prints "stops=-1" and no colours.
        const int32_t shown = std::clamp<int32_t>(fill.stopCount, 0, SLICE_STYLE_MAX_STOPS);
        for (int32_t i = 0; i < shown; ++i) line += " " + rgba(fill.stops[i]);
    }
    return line;
}

std::string pieLine(const PieFields& pie) {
    return "PIE centre=" + point(pie.centreX, pie.centreY) + " start=" + point(pie.startX, pie.startY) +
           " end=" + point(pie.endX, pie.endY) + " r=" + num(pie.radius) + " mode=" + num(pie.pieMode) +
           " flags=" + num(pie.pieFlags);
}

std::string polygonLine(const PointList* points) {
    if (points == nullptr) return "POLYGON null";
    std::string line = "POLYGON n=" + num(points->count);
    // A count of zero or less prints no points, just the "n=" part.
    for (int32_t i = 0; i < points->count; ++i)
        line += " " + point(points->points[i].x, points->points[i].y);
    return line;
}

std::string frameLine(const TextBeginFields& f) {
    return "TEXT_BEGIN box=(" + num(f.left) + "," + num(f.top) + "," + num(f.right) + "," +
           num(f.bottom) + ") mode=" + num(f.frameMode) + " flag=" + num(f.frameFlag);
}

std::string fontLine(const FontBlock& font) {
    const std::string family = fontFamily(font);
    return "FONT h=" + num(font.height) + " " + quoted(family.data(), family.size()) +
           " w=" + num(static_cast<int32_t>(font.hostWord0));
}

std::string textLine(const TextFields& text) {
    // Null prints as a bare word, distinct from the quoted empty text "". A negative length is
    // raised to 0 before the cast, which would otherwise make it huge; "len=" still shows the
    // original value.
    const std::string body =
        text.text == nullptr ? "null"
                             : quoted(text.text, static_cast<size_t>(std::max<int32_t>(text.length, 0)));
    return "TEXT " + body + " len=" + num(text.length);
}

}  // namespace

std::string printRecord(const DisplayRecord* record) {
    if (record == nullptr) return "NULL";
    switch (record->kind) {
        case REC_END: return "END";
        case REC_FILL: return fillLine(record->as.fill);
        case REC_PIE: return pieLine(record->as.pie);
        case REC_POLYGON: return polygonLine(record->as.polygon);
        case REC_TEXT_BEGIN: return frameLine(record->as.frame);
        case REC_FONT: return fontLine(record->as.font);
        case REC_TEXT: return textLine(record->as.text);
        case REC_BREAK: return "BREAK";
        case REC_TEXT_END: return "TEXT_END";
        // Only the number is printed, because the union's layout is not known for such a kind.
        default: return "KIND " + num(record->kind);
    }
}

}  // namespace refhost
