/*
 * Picks text colours by measured contrast. Channels are blended over the ground, made linear and
 * weighted into a luminance, and two luminances give a ratio; readableTextColour and
 * readableGreyOn compare such ratios for a few candidates and settle on one.
 */
#include "document/contrast.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

namespace {

// Takes an sRGB channel scaled to 0 to 1; near black the curve is a straight line, above that a
// power.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double blended(uint8_t channel, uint8_t groundChannel, uint8_t alpha) {
    const double a = alpha / 255.0;
    return (a * channel + (1 - a) * groundChannel) / 255.0;
}

double worstContrast(const refhost::Rgba& text, const std::vector<refhost::Rgba>& colours,
                     const refhost::Rgba& ground) {
    // 21 is the highest ratio there is, 1.05 / 0.05 for white on black, so any colour can only
    // lower it.
    double worst = 21;
    for (const refhost::Rgba& colour : colours) worst = std::min(worst, contrastRatio(text, colour, ground));
    return worst;
}

}  // namespace

double relativeLuminance(const refhost::Rgba& colour, const refhost::Rgba& ground) {
    const double r = linear(blended(colour.r, ground.r, colour.a));
    const double g = linear(blended(colour.g, ground.g, colour.a));
    const double b = linear(blended(colour.b, ground.b, colour.a));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

double contrastRatio(const refhost::Rgba& a, const refhost::Rgba& b, const refhost::Rgba& ground) {
    const double la = relativeLuminance(a, ground), lb = relativeLuminance(b, ground);
    // The 0.05 keeps the divisor above zero for black, and the order of `a` and `b` makes no
    // difference.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<refhost::Rgba> fillColours(const refhost::Fill& fill, const refhost::Rgba& ground) {
    if (fill.kind == FILL_SOLID) return {fill.colour1};
    if (fill.kind == 0) return {ground};  // no fill: the label stands on the background
    // A fill of stops whose list is empty falls through to its two colours, so the result is never
    // empty.
    if (fill.kind == FILL_STOPS && !fill.stops.empty()) return fill.stops;
    return {fill.colour1, fill.colour2};
}

refhost::Rgba readableTextColour(const refhost::Fill& fill, const refhost::Rgba& ground) {
    const std::vector<refhost::Rgba> colours = fillColours(fill, ground);
    const refhost::Rgba pairs[2][2] = {{{0x1a, 0x1a, 0x1a, 255}, {255, 255, 255, 255}},
                                       {{0, 0, 0, 255}, {255, 255, 255, 255}}};
    refhost::Rgba best = pairs[1][0];
    for (const auto& pair : pairs) {
        const double dark = worstContrast(pair[0], colours, ground);
        const double light = worstContrast(pair[1], colours, ground);
        // A tie goes to the dark text. On a solid 0x777777 the near-black reaches about 3.9 and
        // white 4.48, both under 4.5, so the second pair is tried and black wins with about 4.7.
        best = dark >= light ? pair[0] : pair[1];
        if (std::max(dark, light) >= kReadableContrast) break;
    }
    return best;
}

refhost::Rgba readableGreyOn(uint8_t grey, const refhost::Rgba& background) {
    const refhost::Rgba page{255, 255, 255, 255};
    const auto shade = [](uint8_t level) { return refhost::Rgba{level, level, level, 255}; };
    for (const refhost::Rgba& candidate : {shade(grey), shade(uint8_t(255 - grey))})
        if (contrastRatio(candidate, background, page) >= kReadableContrast) return candidate;
    // One of the two always reads: their ratios against one background multiply to 21, so the
    // larger is at least about 4.58.
    const bool whiteReads = contrastRatio(shade(255), background, page) >= contrastRatio(shade(0), background, page);
    return shade(whiteReads ? 255 : 0);
}

}  // namespace pie_render
