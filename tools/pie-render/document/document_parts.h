// The pieces of a chart document that appear in several places: fills,
// fonts, number formats and label pieces.
#ifndef PIE_RENDER_DOCUMENT_PARTS_H
#define PIE_RENDER_DOCUMENT_PARTS_H

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/json_reader.h"
#include "refhost/ref_host.h"

namespace pie_render {

refhost::Rgba readColour(const JsonCursor& at);

// A fill, and whether it said anything about its outline (the chart-wide
// outline applies to the fills that did not).
struct FillSpec {
    refhost::Fill fill;
    bool outlineStated = false;
};
FillSpec readFill(const JsonCursor& at);
// The chart-wide "outline" setting: a colour or {colour, width}.
struct OutlineSpec {
    refhost::Rgba colour{255, 255, 255, 255};
    int32_t width = 0;  // logical units
};
OutlineSpec readOutline(const JsonCursor& at);
void applyOutline(const OutlineSpec& outline, FillSpec& spec);

// A font object merged onto `base` (fields not given are inherited).
refhost::Font readFont(const JsonCursor& at, const refhost::Font& base);
refhost::NumberStyle readNumberStyle(const JsonCursor& at);
// A string, or runs of text each with a font merged onto `font`.
// A run's font given where `font` is null is merged onto the default label
// font for `background`.
refhost::RichText readRichText(const JsonCursor& at, const std::optional<refhost::Font>& font,
                               const refhost::Rgba& background);

// The default fonts are grey, dark or light as reads on `background`.
refhost::Font defaultLabelFont(const refhost::Rgba& background);
// pie-render always writes the numbers itself, never with an exponent. A
// value without a format shows every significant digit up to 15
// ("1840000", "412.35"); a percent piece without one reads "28.6%".
// "format": null asks for the number plain: a value as by default, a share
// with up to six significant digits ("28.5714%").
refhost::NumberStyle defaultValueFormat();
// A number as messages and warnings tell it: every significant digit up to
// `digits` (15 at most), never an exponent, the same in every locale.
std::string messageNumber(double value, int32_t digits = 15);
refhost::NumberStyle defaultPercentFormat();
refhost::NumberStyle plainPercentFormat();
refhost::Font defaultTitleFont(const refhost::Rgba& background);

// Labels whose pieces written true or false are objects ({"show": ...}).
nlohmann::json normalizedLabels(const nlohmann::json& labels);
// Objects merged key by key; anything else in `patch` replaces what was there.
void mergeInto(nlohmann::json& target, const nlohmann::json& patch);

// Labels are stated at up to three levels (chart, series, slice); a level
// overrides the fields it names. Each level is checked on its own first, so
// its faults are reported under its own path.
void checkLabels(const JsonCursor& at);
// The labels of all the levels given, from the most general to the most
// specific, merged and read. `path` names the most specific level.
refhost::Labels readMergedLabels(const std::vector<const nlohmann::json*>& levels,
                                 const std::string& path, const refhost::Rgba& background);
// Labels when the document says nothing: the category name, outside.
refhost::Labels defaultLabels(const refhost::Rgba& background);

}  // namespace pie_render

#endif
