// Fills, fonts and numbers as this host writes them into the plug-in's
// records, and back.
//
// SliceStyle host bytes: 28..31 the gradient angle (int32 degrees), 32 the
// outline flag, 36..39 the outline colour, 40..43 the outline width.
// FontBlock: word 0 the weight, word 1 the height, then the colour (4
// bytes), the italic flag (1 byte), 3 zero bytes and the family name,
// NUL-terminated, in the last 88 bytes (at most 87 bytes of name).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// Offsets into host28, which starts at byte 28 of the record, hence the subtraction: the outline
// flag at byte 32 is host28[4].
constexpr size_t kAngleAt = 28 - 28, kOutlineAt = 32 - 28, kOutlineColourAt = 36 - 28,
                 kOutlineWidthAt = 40 - 28;
constexpr size_t kFontColourAt = 0, kFontItalicAt = 4, kFontFamilyAt = 8;
constexpr size_t kFontFamilyBytes = sizeof(FontBlock::host8) - kFontFamilyAt;

void putRgba(uint8_t* at, const Rgba& c) {
    at[0] = c.r;
    at[1] = c.g;
    at[2] = c.b;
    at[3] = c.a;
}
Rgba getRgba(const uint8_t* at) { return Rgba{at[0], at[1], at[2], at[3]}; }

// Copies bytes instead of casting the pointer, so the target needs no alignment. The bytes are in
// the machine's own order, and get must be called with the same type to read them back.
template <typename T>
void put(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}
template <typename T>
T get(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

SliceStyle encodeFill(const Fill& fill) {
    SliceStyle style;
    // Clears the unused stops and the host bytes between the fields too, so that no indeterminate
    // bytes reach the plug-in.
    std::memset(&style, 0, sizeof style);
    style.fillKind = fill.kind;
    putRgba(style.colour1, fill.colour1);
    putRgba(style.colour2, fill.colour2);
    // Stops beyond the record's room are dropped, and stopCount tells the number written, not the
    // number the fill had.
    const size_t stops = std::min<size_t>(fill.stops.size(), SLICE_STYLE_MAX_STOPS);
    style.stopCount = static_cast<int32_t>(stops);
    for (size_t i = 0; i < stops; ++i) putRgba(style.stops[i], fill.stops[i]);
    put<int32_t>(style.host28 + kAngleAt, fill.gradientAngle);
    style.host28[kOutlineAt] = fill.outline ? 1 : 0;
    putRgba(style.host28 + kOutlineColourAt, fill.outlineColour);
    put<int32_t>(style.host28 + kOutlineWidthAt, fill.outlineWidth);
    return style;
}

Fill decodeFill(const SliceStyle& style) {
    Fill fill;
    fill.kind = style.fillKind;
    fill.colour1 = getRgba(style.colour1);
    fill.colour2 = getRgba(style.colour2);
    // The count comes from the record, so it is held to the array's bounds before it drives the
    // loop; a negative count reads as no stops.
    const int32_t stops = std::clamp<int32_t>(style.stopCount, 0, SLICE_STYLE_MAX_STOPS);
    for (int32_t i = 0; i < stops; ++i) fill.stops.push_back(getRgba(style.stops[i]));
    fill.gradientAngle = get<int32_t>(style.host28 + kAngleAt);
    fill.outline = style.host28[kOutlineAt] != 0;
    fill.outlineColour = getRgba(style.host28 + kOutlineColourAt);
    fill.outlineWidth = get<int32_t>(style.host28 + kOutlineWidthAt);
    return fill;
}

FontBlock encodeFont(const Font& font) {
    FontBlock block;
    std::memset(&block, 0, sizeof block);
    block.hostWord0 = static_cast<uint32_t>(font.weight);
    block.height = font.height;
    putRgba(block.host8 + kFontColourAt, font.colour);
    block.host8[kFontItalicAt] = font.italic ? 1 : 0;
    // One byte is held back for the terminator, which the memset above has already written: a
    // longer name is cut to 87 bytes.
    const size_t length = std::min(font.family.size(), kFontFamilyBytes - 1);
    std::memcpy(block.host8 + kFontFamilyAt, font.family.data(), length);
    return block;
}

// Stops at the end of the storage as well as at a NUL, so a block whose 88 name bytes are all in
// use still gives a bounded string.
std::string fontFamily(const FontBlock& block) {
    const auto* name = reinterpret_cast<const char*>(block.host8 + kFontFamilyAt);
    size_t length = 0;
    while (length < kFontFamilyBytes && name[length] != '\0') ++length;
    return std::string(name, length);
}

Font decodeFont(const FontBlock& block) {
    Font font;
    font.weight = static_cast<int32_t>(block.hostWord0);
    font.height = block.height;
    font.colour = getRgba(block.host8 + kFontColourAt);
    font.italic = block.host8[kFontItalicAt] != 0;
    font.family = fontFamily(block);
    return font;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double,
// whatever the locale: 0.1 gives "0.1". The longest such text is well under 64 characters.
std::string shortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// An int64_t takes at most 20 characters with its sign, so the conversion cannot run out of
// buffer.
std::string integerText(int64_t value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

// The parts of a written number, before the style dresses it.
struct NumberParts {
    bool negative = false;
    std::string integer;   // digits, or "inf" / "nan"
    std::string fraction;  // digits after the point, if any
    std::string exponent;  // "e+06" and the like, if any
};

// Takes apart what plainText writes: "-1.5e+06" becomes negative, "1", "5" and "e+06". The
// exponent keeps its 'e', and "inf" and "nan" pass whole into the integer part, as they hold
// neither an 'e' nor a point.
NumberParts split(const std::string& text) {
    NumberParts parts;
    size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        parts.negative = true;
        ++at;
    }
    const size_t e = text.find('e', at);
    const std::string mantissa = text.substr(at, e == std::string::npos ? std::string::npos : e - at);
    if (e != std::string::npos) parts.exponent = text.substr(e);
    const size_t point = mantissa.find('.');
    parts.integer = mantissa.substr(0, point);
    if (point != std::string::npos) parts.fraction = mantissa.substr(point + 1);
    return parts;
}

std::string grouped(const std::string& digits, const std::string& separator) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: in
        // "1234567" that is before index 1 (6 left) and index 4 (3 left), giving 1,234,567 with a
        // comma.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// Looks at the written digits, not the value, so a number that merely rounds to zero counts too.
// An empty fraction passes as zero.
bool allZero(const NumberParts& parts) {
    auto zero = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
    };
    return parts.exponent.empty() && zero(parts.integer) && zero(parts.fraction);
}

// The sign comes after the prefix, so a prefix of "$" gives "$-5". Grouping is skipped for "inf"
// and "nan", whose letters would otherwise be split, and -0.001 at two decimals comes out as
// "0.00".
std::string dress(const NumberStyle& style, const NumberParts& parts, const std::string& unit = "") {
    const bool digits = !parts.integer.empty() && parts.integer[0] >= '0' && parts.integer[0] <= '9';
    std::string out = style.prefix;
    if (parts.negative && !allZero(parts)) out += '-';  // no "-0"
    out += style.thousands && digits ? grouped(parts.integer, style.thousandsSeparator) : parts.integer;
    if (!parts.fraction.empty()) out += style.decimalPoint + parts.fraction;
    out += parts.exponent;
    out += unit;
    if (style.percent) out += '%';
    out += style.suffix;
    return out;
}

// Decimals beyond this are not written.
constexpr int32_t kMaxDecimals = 20;

// Significant digits a double carries for certain.
constexpr int32_t kMostSignificantDigits = 15;

std::string fixedText(double value, int32_t decimals) {
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                             std::min(decimals, kMaxDecimals))
                                   .ptr);
}

// The number rounded to `significant` digits, in full: 1840000, 0.00012.
std::string significantText(double value, int32_t significant) {
    char buffer[64];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                    std::clamp(significant, 1, kMostSignificantDigits) - 1)
                          .ptr;
    const std::string text(buffer, end);
    const size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string out = negative ? "-" : "";
    if (exponent >= 0) {
        const auto whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
        return out + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    const auto zeros = static_cast<size_t>(-exponent - 1);
    if (zeros + digits.size() > kMaxDecimals) {
        // Too small to write every digit: the first 20 decimals, trailing zeros dropped.
        std::string fixed = fixedText(value, kMaxDecimals);
        while (fixed.back() == '0') fixed.pop_back();
        if (fixed.back() == '.') fixed.pop_back();
        return fixed;
    }
    return out + "0." + std::string(zeros, '0') + digits;
}

std::string plainText(double value, int32_t decimals, int32_t significant = kMostSignificantDigits) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (decimals >= 0) return fixedText(value, decimals);
    if (decimals == kSignificantDigits) return value == 0 ? "0" : significantText(value, significant);
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr);
}

}  // namespace

namespace {

constexpr int32_t kCompactUnits = 4;
constexpr int32_t kCompactDigits = 3;  // significant digits of a compact number by default
// 1000^unit, written out so that no build's pow differs.
constexpr double kCompactScale[kCompactUnits + 1] = {1, 1e3, 1e6, 1e9, 1e12};

// The number in the unit 1000^unit, with the style's decimals or the
// default digits, trailing zeros of the default dropped.
NumberParts compactDigits(const NumberStyle& style, double value, int32_t unit) {
    const double scaled = value / kCompactScale[unit];
    if (style.decimals >= 0) return split(plainText(scaled, style.decimals));
    const double magnitude = std::fabs(scaled);
    // Digits before the point, at least 1, since they use up the significant digits: 12.345 has 2,
    // which leaves 1 decimal. From 100 up no decimals are left, and all the whole digits are still
    // written.
    int32_t whole = 1;
    for (double bound = 10; magnitude >= bound && whole < 400; bound *= 10) ++whole;
    NumberParts parts = split(plainText(scaled, std::max(0, kCompactDigits - whole)));
    while (!parts.fraction.empty() && parts.fraction.back() == '0') parts.fraction.pop_back();
    return parts;
}

std::string compactText(const NumberStyle& style, double value) {
    int32_t unit = std::clamp(style.compactUnit, 1, kCompactUnits);
    if (style.compactUnit == kCompactByMagnitude) {
        unit = 0;
        while (unit < kCompactUnits && std::fabs(value) >= kCompactScale[unit + 1]) ++unit;
        if (unit == 0) return dress(style, split(plainText(value, style.decimals, style.significantDigits)));
    }
    NumberParts parts = compactDigits(style, value, unit);
    // 999,950 rounds to 1000 k: by magnitude that is 1 M.
    if (style.compactUnit == kCompactByMagnitude && unit < kCompactUnits && parts.integer.size() > 3)
        parts = compactDigits(style, value, ++unit);
    return dress(style, parts, style.compactSuffixes[static_cast<size_t>(unit - 1)]);
}

}  // namespace

std::string formatWithStyle(const NumberStyle& style, double number) {
    const double value = style.percent ? number * 100.0 : number;
    if (style.compactUnit != 0 && std::isfinite(value)) return compactText(style, value);
    return dress(style, split(plainText(value, style.decimals, style.significantDigits)));
}

// Decimals a sum-to-100 style rounds to.
constexpr int32_t kMaxSumDecimals = 9;
// Beyond this, scaled percents are no longer exact integers in a double.
constexpr double kMaxScaledPercent = 1e15;

namespace {

int64_t powerOfTen(int32_t exponent) {
    int64_t scale = 1;
    for (int32_t i = 0; i < exponent; ++i) scale *= 10;
    return scale;
}

// Each share as a count of the style's smallest unit (0.1% at one decimal),
// the counts adding up to the rounded total; none when a share is not finite
// or too large to count exactly.
std::optional<std::vector<int64_t>> unitsSummingTo100(const NumberStyle& style,
                                                      const std::vector<double>& fractions) {
    const auto scale = static_cast<double>(powerOfTen(std::clamp(style.decimals, 0, kMaxSumDecimals)));
    std::vector<double> scaled;
    std::vector<int64_t> units;
    scaled.reserve(fractions.size());
    units.reserve(fractions.size());
    double sum = 0.0;
    int64_t floors = 0;
    for (const double fraction : fractions) {
        const double s = fraction * 100.0 * scale;
        if (!std::isfinite(s) || std::fabs(s) > kMaxScaledPercent) return std::nullopt;
        scaled.push_back(s);
        units.push_back(static_cast<int64_t>(std::floor(s)));
        sum += s;
        floors += units.back();
    }
    // The units short of the rounded total go to the largest remainders,
    // earlier slices first among equals.
    const int64_t target = static_cast<int64_t>(std::llround(sum));
    const int64_t shortfall = std::clamp<int64_t>(target - floors, 0, static_cast<int64_t>(fractions.size()));
    std::vector<size_t> byRemainder(fractions.size());
    for (size_t i = 0; i < byRemainder.size(); ++i) byRemainder[i] = i;
    std::stable_sort(byRemainder.begin(), byRemainder.end(), [&](size_t a, size_t b) {
        return scaled[a] - static_cast<double>(units[a]) > scaled[b] - static_cast<double>(units[b]);
    });
    for (int64_t i = 0; i < shortfall; ++i) ++units[byRemainder[static_cast<size_t>(i)]];
    return units;
}

// A count of the style's smallest unit written as the style's percent.
std::string unitsText(const NumberStyle& style, int64_t count) {
    const int32_t decimals = std::clamp(style.decimals, 0, kMaxSumDecimals);
    const int64_t scale = powerOfTen(decimals);
    NumberStyle percent = style;
    percent.percent = true;
    NumberParts parts;
    parts.negative = count < 0;
    const int64_t magnitude = count < 0 ? -count : count;
    parts.integer = integerText(magnitude / scale);
    if (decimals > 0) {
        std::string fraction = integerText(magnitude % scale);
        parts.fraction = std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return dress(percent, parts);
}

}  // namespace

std::vector<std::string> formatShares(const NumberStyle& style, const std::vector<double>& fractions) {
    std::vector<std::string> texts;
    texts.reserve(fractions.size());
    if (style.sumTo100)
        if (const auto units = unitsSummingTo100(style, fractions)) {
            for (const int64_t count : *units) texts.push_back(unitsText(style, count));
            return texts;
        }
    NumberStyle percent = style;
    percent.percent = true;
    for (const double fraction : fractions) texts.push_back(formatWithStyle(percent, fraction));
    return texts;
}

NumberFormatTable::PieRounding NumberFormatTable::roundPie(const NumberStyle& style, const ChartDesc& chart,
                                                           int32_t pie) {
    const std::vector<SliceShare> shares = pieShares(chart, pie);
    std::vector<double> fractions;
    fractions.reserve(shares.size());
    for (const SliceShare& share : shares) fractions.push_back(share.fraction);
    PieRounding rounding;
    const auto units = unitsSummingTo100(style, fractions);
    if (!units) return rounding;  // each slice written on its own
    std::vector<std::pair<int32_t, int64_t>>& bySlice = rounding.unitsBySlice;
    bySlice.reserve(shares.size());
    for (size_t i = 0; i < shares.size(); ++i) bySlice.emplace_back(shares[i].slice, (*units)[i]);
    // A category the pie's order names twice keeps its first place, as a
    // search of the shares for it would find.
    const auto sliceBefore = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(bySlice.begin(), bySlice.end(), sliceBefore);
    bySlice.erase(std::unique(bySlice.begin(), bySlice.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  bySlice.end());
    return rounding;
}

bool NumberFormatTable::sumTo100Text(const NumberStyle& style, const ChartDesc& chart, int32_t pie,
                                     int32_t slice, std::string* text) {
    const std::pair<int32_t, const NumberStyle*> key{pie, &style};
    auto known = roundings.find(key);
    if (known == roundings.end()) known = roundings.emplace(key, roundPie(style, chart, pie)).first;
    const auto& units = known->second.unitsBySlice;
    const auto at = std::lower_bound(units.begin(), units.end(), slice,
                                     [](const auto& entry, int32_t wanted) { return entry.first < wanted; });
    if (at == units.end() || at->first != slice) return false;
    *text = unitsText(style, at->second);
    return true;
}

// Tabled requests at most, 16 MB of indices: a larger chart's go in the tree.
constexpr std::size_t kMostTabledRequests = std::size_t{1} << 22;

void NumberFormatTable::build(const ChartModel& model) {
    styles.assign(1, NumberStyle{});  // index 0: pieces without a host format
    auto addLabels = [&](const Labels& labels) {
        for (const Piece* piece : {&labels.name, &labels.value, &labels.percent}) {
            if (!piece->hostFormat) continue;
            styleOfPiece[piece] = static_cast<uint32_t>(styles.size());
            styles.push_back(*piece->hostFormat);
        }
    };
    addLabels(model.labels);
    for (const auto& entry : model.sliceLabels) addLabels(entry.second);
    for (const Labels& variant : model.labelVariants) addLabels(variant);
    const std::size_t perPie = model.categories.size() + 2;
    const bool tabled = model.series.size() <= kMostTabledRequests / perPie;
    slicesAPie = tabled ? perPie : 0;
    requestOfSlice.assign(tabled ? model.series.size() : 0, {});
    roundings.clear();  // keyed by the styles just replaced
}

// Gives one index for each distinct pair and repeats it on later calls, so formatting a slice
// again does not lengthen requests.
uint32_t NumberFormatTable::requestFor(int32_t pie, int32_t slice) {
    const std::pair<int32_t, int32_t> key{pie, slice};
    // The slice >= -2 test must come before the cast: -2 then wraps round to 0 once 2 is added,
    // which is its place in the row, and category 0 lands at 2.
    const bool tabled = pie >= 0 && static_cast<std::size_t>(pie) < requestOfSlice.size() && slice >= -2 &&
                        static_cast<std::size_t>(slice) + 2 < slicesAPie;
    if (!tabled) {
        const auto known = requestIndex.find(key);
        if (known != requestIndex.end()) return known->second;
        const auto index = static_cast<uint32_t>(requests.size());
        requestIndex.emplace(key, index);
        requests.push_back(key);
        return index;
    }
    std::vector<uint32_t>& ofPie = requestOfSlice[static_cast<std::size_t>(pie)];
    if (ofPie.empty()) ofPie.assign(slicesAPie, kNoRequest);  // a pie's first request
    uint32_t& index = ofPie[static_cast<std::size_t>(slice + 2)];
    if (index == kNoRequest) {
        index = static_cast<uint32_t>(requests.size());
        requests.push_back(key);
    }
    return index;
}

NumberFormat NumberFormatTable::encode(const Piece& piece, int32_t pie, int32_t slice) {
    const auto style = styleOfPiece.find(&piece);
    const uint32_t styleIndex = style == styleOfPiece.end() ? 0 : style->second;
    const uint32_t request = requestFor(pie, slice);
    NumberFormat format;
    put<uint32_t>(format.host, styleIndex);
    put<uint32_t>(format.host + 4, request);
    return format;
}

// Both indices are checked before either output is written, so a false result leaves them
// untouched. The style pointer refers into styles and lasts only as long as that array is
// unchanged; the request is copied.
bool NumberFormatTable::decode(const NumberFormat& format, const NumberStyle** style,
                               std::pair<int32_t, int32_t>* request) const {
    const auto styleIndex = get<uint32_t>(format.host);
    const auto requestAt = get<uint32_t>(format.host + 4);
    if (styleIndex >= styles.size() || requestAt >= requests.size()) return false;
    *style = &styles[styleIndex];
    *request = requests[requestAt];
    return true;
}

}  // namespace refhost
