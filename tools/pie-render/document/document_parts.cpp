#include "document/document_parts.h"

#include <cmath>

#include "document/document_limits.h"
#include "document/colour.h"
#include "document/contrast.h"

namespace pie_render {

namespace {

constexpr int32_t kInsidePlacement = 1;
// The buffer the plug-in hands formatNumber.
constexpr std::size_t kFormatCapacity = 80;

// Rounds to the nearest unit, halves away from zero: 1.25 pixels are 12.5 units and become 13.
// There is no range check here; callers bound the pixels first, the largest being a font size of
// 200, or 2000 units.
int32_t toUnits(double pixels) {
    return static_cast<int32_t>(std::lround(pixels * kUnitsPerPixel));
}

std::vector<refhost::Rgba> readColourList(const JsonCursor& at, std::size_t min,
                                          std::size_t max) {
    // Both bounds are inclusive, and the count is checked before any colour is parsed. Equal
    // bounds shorten the message to one number.
    const std::size_t count = at.size();
    if (count < min || count > max)
        at.fail("expected " + (min == max ? std::to_string(min)
                                          : std::to_string(min) + " to " + std::to_string(max)) +
                " colours, found " + std::to_string(count));
    std::vector<refhost::Rgba> colours;
    for (std::size_t i = 0; i < count; ++i) colours.push_back(readColour(at.at(i)));
    return colours;
}

// Kind 0 stands for no fill at all; readFill accepts it only together with an outline.
int32_t fillKindNamed(const JsonCursor& at) {
    const std::string type = at.string();
    if (type == "solid") return FILL_SOLID;
    if (type == "linear") return FILL_TWO_COLOUR;
    if (type == "radial") return FILL_TWO_COLOUR_FIRST;
    if (type == "stops") return FILL_STOPS;
    if (type == "none") return 0;
    at.fail("unknown fill type \"" + type + "\" (expected solid, linear, radial, stops or none)");
}

// Expects fill.kind to be set already, since the kind decides which key is needed: a solid fill
// takes "colour", the gradients take "colours", and type none takes neither.
void readFillColours(const JsonCursor& at, const char* typeName, refhost::Fill& fill) {
    const auto colour = at.member("colour");
    const auto colours = at.member("colours");
    const bool wantsOne = fill.kind == FILL_SOLID;
    const bool wantsList = fill.kind == FILL_TWO_COLOUR || fill.kind == FILL_TWO_COLOUR_FIRST ||
                           fill.kind == FILL_STOPS;
    // A key the type does not use is refused before a missing one is reported, so a linear fill
    // given "colour" is told about that key and not about the absent "colours".
    if (colour && !wantsOne) colour->fail(std::string("not used by a ") + typeName + " fill");
    if (colours && !wantsList) colours->fail(std::string("not used by a ") + typeName + " fill");
    if (wantsOne) {
        if (!colour) at.fail("a solid fill needs \"colour\"");
        fill.colour1 = readColour(*colour);
    }
    if (!wantsList) return;
    if (!colours) at.fail(std::string("a ") + typeName + " fill needs \"colours\"");
    // Only this kind keeps a list; the two-colour kinds use the pair of fields, in the order
    // written: ["#fff", "#000"] puts white in colour1 and black in colour2.
    if (fill.kind == FILL_STOPS) {
        fill.stops = readColourList(*colours, 2, SLICE_STYLE_MAX_STOPS);
    } else {
        const auto pair = readColourList(*colours, 2, 2);
        fill.colour1 = pair[0];
        fill.colour2 = pair[1];
    }
}

// Any whole number from 100 to 1000 is taken, not just the hundreds. Names must match exactly:
// "bold" gives 700, "Bold" is refused.
int32_t readWeight(const JsonCursor& at) {
    if (at.isNumber()) return at.wholeNumber(100, 1000);
    if (!at.isString()) at.failExpecting("a number from 100 to 1000 or a weight's name");
    const std::string name = at.string();
    static const std::pair<const char*, int32_t> names[] = {
        {"thin", 100}, {"light", 300}, {"normal", 400}, {"medium", 500},
        {"semibold", 600}, {"bold", 700}, {"heavy", 900}};
    for (const auto& [known, weight] : names)
        if (name == known) return weight;
    at.fail("unknown weight \"" + name +
            "\" (expected a number from 100 to 1000 or thin, light, normal, medium, semibold, "
            "bold, heavy)");
}

}  // namespace

// A piece may be written as true or false; as an object it is easier to merge.
nlohmann::json normalizedPiece(const nlohmann::json& piece) {
    if (piece.is_boolean()) return nlohmann::json{{"show", piece.get<bool>()}};
    // Values of other types pass unchanged, so that readPiece can refuse them with the place they
    // have in the document.
    return piece;
}

// Needed before merging: a bare true would replace an object from an earlier level and lose its
// keys. As {"show": true} it merges, and {"placement": "outside"} keeps its placement.
nlohmann::json normalizedLabels(const nlohmann::json& labels) {
    nlohmann::json result = labels;
    // Left as it is for readLabels to judge; the loop below looks up keys and needs an object.
    if (!result.is_object()) return result;
    for (const char* piece : {"name", "value", "percent"})
        if (result.contains(piece)) result[piece] = normalizedPiece(result[piece]);
    return result;
}

// Objects merge key by key; anything else replaces what was there.
void mergeInto(nlohmann::json& target, const nlohmann::json& patch) {
    // Arrays and null are not objects, so they replace the target whole. A null is stored, not
    // treated as a removal, because readPiece gives it a meaning of its own for "font" and
    // "format". {"size": 14} patched with {"colour": "#f00"} holds both keys; patched with null it
    // is null.
    if (!target.is_object() || !patch.is_object()) {
        target = patch;
        return;
    }
    for (const auto& item : patch.items()) {
        if (target.contains(item.key()))
            mergeInto(target[item.key()], item.value());
        else
            target[item.key()] = item.value();
    }
}

namespace {

// The number of a piece whose format is null, written plain.
std::optional<refhost::NumberStyle> plainFormatOf(const char* key) {
    if (std::string(key) == "name") return std::nullopt;
    return std::string(key) == "percent" ? plainPercentFormat() : defaultValueFormat();
}

refhost::Piece readPiece(const JsonCursor& at, const char* key, int32_t defaultPlacement,
                         const refhost::Font& baseFont,
                         const std::optional<refhost::NumberStyle>& defaultFormat,
                         const refhost::Rgba& background) {
    if (!at.isObject()) at.failExpecting("true, false or an object");
    at.expectObject({"show", "placement", "font", "format", "text"});
    refhost::Piece piece;
    piece.shown = true;
    piece.placement = defaultPlacement;
    if (const auto show = at.member("show")) piece.shown = show->boolean();
    if (const auto placement = at.member("placement")) {
        const std::string where = placement->string();
        if (where == "inside")
            piece.placement = kInsidePlacement;
        else if (where == "outside")
            piece.placement = LABEL_PLACEMENT_OUTSIDE;
        else
            placement->fail("unknown placement \"" + where + "\" (expected inside or outside)");
    }
    piece.font = baseFont;
    if (const auto font = at.member("font"))
        piece.font = font->isNull() ? std::nullopt : std::optional(readFont(*font, baseFont));
    piece.hostFormat = defaultFormat;
    if (const auto format = at.member("format"))
        piece.hostFormat = format->isNull() ? plainFormatOf(key) : std::optional(readNumberStyle(*format));
    if (const auto text = at.member("text")) piece.richText = readRichText(*text, piece.font, background);
    return piece;
}

refhost::Labels readLabels(const JsonCursor& at, const refhost::Rgba& background) {
    at.expectObject({"font", "name", "value", "percent"});
    refhost::Font base = defaultLabelFont(background);
    if (const auto font = at.member("font")) base = readFont(*font, base);
    const refhost::Labels fallback = defaultLabels(background);
    auto piece = [&](const char* key, int32_t placement, const refhost::Piece& otherwise) {
        const auto member = at.member(key);
        if (!member) {
            refhost::Piece inherited = otherwise;
            if (inherited.font) inherited.font = base;
            return inherited;
        }
        const nlohmann::json normal = normalizedPiece(member->value());
        return readPiece(JsonCursor(normal, member->path()), key, placement, base, otherwise.hostFormat,
                         background);
    };
    refhost::Labels labels;
    labels.name = piece("name", LABEL_PLACEMENT_OUTSIDE, fallback.name);
    labels.value = piece("value", kInsidePlacement, fallback.value);
    labels.percent = piece("percent", kInsidePlacement, fallback.percent);
    return labels;
}

}  // namespace

refhost::Rgba readColour(const JsonCursor& at) {
    const std::string text = at.string();
    const auto colour = parseColour(text);
    if (!colour) at.fail("\"" + text + "\" is not a colour (expected \"#rrggbb\", \"#rgb\" or \"#rrggbbaa\")");
    return *colour;
}

// A plain string becomes a single run in the given font. An array keeps its order and may mix
// strings with objects; an empty array is refused.
refhost::RichText readRichText(const JsonCursor& at, const std::optional<refhost::Font>& font,
                               const refhost::Rgba& background) {
    if (at.isString()) return {refhost::RichRun{font, at.string()}};
    if (!at.isArray()) at.failExpecting("a string or an array of runs");
    const std::size_t count = at.size();
    if (count == 0) at.fail("expected at least one run of text");
    refhost::RichText text;
    for (std::size_t i = 0; i < count; ++i) {
        const JsonCursor run = at.at(i);
        if (run.isString()) {
            text.push_back({font, run.string()});
            continue;
        }
        if (!run.isObject()) run.failExpecting("a string or an object with \"text\"");
        run.expectObject({"text", "font"});
        const auto runText = run.member("text");
        if (!runText) run.fail("a run needs \"text\"");
        // A run starts with the font of the whole text. An object changes only the keys it states,
        // on top of that font or of the default label font when there is none; null leaves the run
        // without a font.
        std::optional<refhost::Font> runFont = font;
        if (const auto f = run.member("font"))
            runFont = f->isNull() ? std::nullopt
                                  : std::optional(readFont(*f, font.value_or(defaultLabelFont(background))));
        text.push_back({runFont, runText->string()});
    }
    return text;
}

// A colour string is short for a solid fill. An object without "type" is solid as well, so it
// needs "colour".
FillSpec readFill(const JsonCursor& at) {
    FillSpec spec;
    if (at.isString()) {
        spec.fill.kind = FILL_SOLID;
        spec.fill.colour1 = readColour(at);
        return spec;
    }
    if (!at.isObject()) at.failExpecting("a colour string or a fill object");
    at.expectObject({"type", "colour", "colours", "angle", "outline", "outlineWidth"});
    std::string typeName = "solid";
    spec.fill.kind = FILL_SOLID;
    if (const auto type = at.member("type")) {
        spec.fill.kind = fillKindNamed(*type);
        typeName = type->string();
    }
    // Must follow the reading of "type", as it checks the colour keys against the kind.
    readFillColours(at, typeName.c_str(), spec.fill);
    if (const auto angle = at.member("angle")) spec.fill.gradientAngle = angle->wholeNumber(-360, 360);
    if (const auto outline = at.member("outline")) {
        // Set for null too: a fill that says "outline": null refuses an outline, and applyOutline
        // must then leave it without one.
        spec.outlineStated = true;
        spec.fill.outline = !outline->isNull();
        if (spec.fill.outline) {
            spec.fill.outlineColour = readColour(*outline);
            // One pixel, until "outlineWidth" below replaces it; that key is therefore read after
            // "outline".
            spec.fill.outlineWidth = kUnitsPerPixel;
        }
    }
    if (const auto width = at.member("outlineWidth")) {
        if (!spec.fill.outline) width->fail("needs \"outline\", the outline's colour");
        spec.fill.outlineWidth = toUnits(width->numberIn(0, 50));
    }
    // Can be asked only once the outline has been read, since type none is valid with one.
    if (spec.fill.kind == 0 && !spec.fill.outline)
        at.fail("a fill of type none draws nothing without \"outline\"");
    return spec;
}

// A string gives the colour of a line one pixel wide. In an object both keys are optional, and a
// width of 0 is accepted: applyOutline then does nothing.
OutlineSpec readOutline(const JsonCursor& at) {
    OutlineSpec outline;
    outline.width = kUnitsPerPixel;
    if (at.isString()) {
        outline.colour = readColour(at);
        return outline;
    }
    if (!at.isObject()) at.failExpecting("a colour string or an object with \"colour\" and \"width\"");
    at.expectObject({"colour", "width"});
    if (const auto colour = at.member("colour")) outline.colour = readColour(*colour);
    if (const auto width = at.member("width")) outline.width = toUnits(width->numberIn(0, 50));
    return outline;
}

// Gives a fill the shared outline unless its own JSON had the "outline" key, null included. Call
// it after readFill, which sets that flag.
void applyOutline(const OutlineSpec& outline, FillSpec& spec) {
    if (spec.outlineStated || outline.width <= 0) return;
    spec.fill.outline = true;
    spec.fill.outlineColour = outline.colour;
    spec.fill.outlineWidth = outline.width;
}

// Copies the base and overwrites only the stated keys: {"size": 14} sets the height to 140 units
// and keeps family, weight, slant and colour.
refhost::Font readFont(const JsonCursor& at, const refhost::Font& base) {
    at.expectObject({"family", "size", "weight", "italic", "colour"});
    refhost::Font font = base;
    if (const auto family = at.member("family")) {
        font.family = family->string();
        if (font.family.empty() || font.family.size() > 60)
            family->fail("expected a font family name of 1 to 60 characters");
    }
    if (const auto size = at.member("size")) font.height = toUnits(size->numberIn(1, 200));
    if (const auto weight = at.member("weight")) font.weight = readWeight(*weight);
    if (const auto italic = at.member("italic")) font.italic = italic->boolean();
    if (const auto colour = at.member("colour")) font.colour = readColour(*colour);
    return font;
}

namespace {

// The position fixes the unit's number: compactUnit is the index plus one, so "bn" at index 2 is
// unit 3, and 0 is left for not compact. compactSuffixes uses the plain index, so the order here
// must match it.
const char* const kCompactUnitNames[] = {"k", "M", "bn", "tn"};

// "compact": true (the unit by magnitude) or a unit's name, and
// "compactSuffixes" keyed by unit name.
void readCompact(const JsonCursor& at, refhost::NumberStyle& style) {
    if (const auto compact = at.member("compact")) {
        if (compact->value().is_boolean()) {
            style.compactUnit = compact->boolean() ? refhost::kCompactByMagnitude : 0;
        } else {
            const std::string name = compact->string();
            for (int32_t unit = 0; unit < 4; ++unit)
                if (name == kCompactUnitNames[unit]) style.compactUnit = unit + 1;
            // Still 0 after the loop means no name matched.
            if (style.compactUnit == 0)
                compact->fail("unknown unit \"" + name + "\" (expected true, false, k, M, bn or tn)");
        }
        if (style.compactUnit != 0 && style.percent) compact->fail("a percentage is not written compact");
    }
    if (const auto suffixes = at.member("compactSuffixes")) {
        suffixes->expectObject({"k", "M", "bn", "tn"});
        for (int32_t unit = 0; unit < 4; ++unit)
            if (const auto suffix = suffixes->member(kCompactUnitNames[unit]))
                style.compactSuffixes[std::size_t(unit)] = suffix->string();
    }
}

}  // namespace

refhost::NumberStyle readNumberStyle(const JsonCursor& at) {
    at.expectObject({"decimals", "thousands", "decimalPoint", "prefix", "suffix", "percent", "sumTo100",
                     "compact", "compactSuffixes"});
    refhost::NumberStyle style = defaultValueFormat();
    if (const auto decimals = at.member("decimals")) style.decimals = decimals->wholeNumber(0, 10);
    if (const auto thousands = at.member("thousands")) {
        if (!thousands->isString() && !thousands->value().is_boolean())
            thousands->failExpecting("true, false or a separator string");
        if (thousands->isString()) {
            style.thousands = true;
            style.thousandsSeparator = thousands->string();
        } else {
            style.thousands = thousands->boolean();
        }
    }
    if (const auto point = at.member("decimalPoint")) style.decimalPoint = point->string();
    if (const auto prefix = at.member("prefix")) style.prefix = prefix->string();
    if (const auto suffix = at.member("suffix")) style.suffix = suffix->string();
    if (const auto percent = at.member("percent")) style.percent = percent->boolean();
    if (const auto sum = at.member("sumTo100")) {
        style.sumTo100 = sum->boolean();
        if (style.sumTo100 && !style.percent) sum->fail("needs \"percent\": true");
    }
    readCompact(at, style);
    // The host writes at most 80 characters; the affixes must leave room.
    std::size_t longestUnit = 0;
    for (const std::string& unit : style.compactSuffixes) longestUnit = std::max(longestUnit, unit.size());
    if (style.prefix.size() + style.suffix.size() + style.thousandsSeparator.size() +
            style.decimalPoint.size() + (style.compactUnit != 0 ? longestUnit : 0) > 40)
        at.fail("prefix, suffix, separators and compact suffixes together may be at most 40 characters");
    // Grouping repeats its separator, so the affixes alone do not bound the
    // text: the widest number a document can hold (the largest value with
    // every decimal, or a whole pie as a percent) must fit the plug-in's
    // buffer, or the plug-in could not create the chart at all.
    const double widest = style.percent ? 1.0 : kMaxSliceValue;
    const std::size_t length = refhost::formatWithStyle(style, widest).size();
    if (length > kFormatCapacity) {
        const auto thousands = at.member("thousands");
        const JsonCursor& field = style.thousands && thousands ? *thousands : at;
        field.fail("this format writes up to " + std::to_string(length) +
                   " characters (for " + (style.percent ? std::string("100%") : std::string(kMaxSliceValueText)) +
                   "); the plug-in takes at most " + std::to_string(kFormatCapacity));
    }
    return style;
}

namespace {

// The size is in whole pixels and stored in units, so 12 becomes 120. The grey is a starting
// point: the final colour also depends on the background.
refhost::Font dejaVuSans(int32_t pixels, int32_t weight, uint8_t grey, const refhost::Rgba& background) {
    refhost::Font font;
    font.family = "DejaVu Sans";
    font.height = pixels * kUnitsPerPixel;
    font.weight = weight;
    font.colour = readableGreyOn(grey, background);
    return font;
}

}  // namespace

// Also the base for a run's font when the surrounding text has none.
refhost::Font defaultLabelFont(const refhost::Rgba& background) {
    return dejaVuSans(12, 400, 0x33, background);
}

refhost::NumberStyle defaultValueFormat() {
    refhost::NumberStyle style;
    style.decimals = refhost::kSignificantDigits;
    return style;
}

std::string messageNumber(double value, int32_t digits) {
    refhost::NumberStyle style = defaultValueFormat();
    style.significantDigits = digits;
    return refhost::formatWithStyle(style, value);
}

// One decimal, so a share of 0.125 reads as 12.5 percent. It applies to a percent piece that
// states no "format".
refhost::NumberStyle defaultPercentFormat() {
    refhost::NumberStyle style;
    style.percent = true;
    style.decimals = 1;
    return style;
}

refhost::NumberStyle plainPercentFormat() {
    refhost::NumberStyle style = defaultValueFormat();
    style.percent = true;
    style.significantDigits = 6;
    return style;
}

refhost::Font defaultTitleFont(const refhost::Rgba& background) {
    return dejaVuSans(15, 700, 0x22, background);
}

refhost::Labels defaultLabels(const refhost::Rgba& background) {
    refhost::Labels labels;
    labels.name.shown = true;
    labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
    labels.name.font = defaultLabelFont(background);
    labels.value.placement = kInsidePlacement;
    labels.value.font = defaultLabelFont(background);
    labels.value.hostFormat = defaultValueFormat();
    labels.percent.placement = kInsidePlacement;
    labels.percent.font = defaultLabelFont(background);
    labels.percent.hostFormat = defaultPercentFormat();
    return labels;
}

// Checks one level by itself and throws the result away. After merging, a later level could hide a
// fault in an earlier one, and the message would carry the merged path instead of this one.
void checkLabels(const JsonCursor& at) {
    const nlohmann::json normal = normalizedLabels(at.value());
    // Only the faults matter here, not the colours.
    readLabels(JsonCursor(normal, at.path()), refhost::Rgba{255, 255, 255, 255});
}

// Levels run from the most general to the most specific, as later ones win key by key. Each
// pointer must be non-null. With no levels the merged object is empty and the defaults come out.
refhost::Labels readMergedLabels(const std::vector<const nlohmann::json*>& levels,
                                 const std::string& path, const refhost::Rgba& background) {
    nlohmann::json merged = nlohmann::json::object();
    for (const nlohmann::json* level : levels) mergeInto(merged, normalizedLabels(*level));
    // Read once, after the last merge: reading each level separately would fill in defaults that
    // then hide what an earlier level stated.
    return readLabels(JsonCursor(merged, path), background);
}

}  // namespace pie_render
