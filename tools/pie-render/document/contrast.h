// Readable text on a coloured ground: WCAG 2 relative luminance and
// contrast ratio, and the text colour that reads best on a fill.
#ifndef PIE_RENDER_CONTRAST_H
#define PIE_RENDER_CONTRAST_H

#include <vector>

#include "refhost/ref_host.h"

namespace pie_render {

// What a reader needs for ordinary text (WCAG 2 level AA).
constexpr double kReadableContrast = 4.5;

// Of the colour as seen over `ground` (its alpha blended), 0 black to 1 white.
double relativeLuminance(const refhost::Rgba& colour, const refhost::Rgba& ground);
// (L1 + 0.05) / (L2 + 0.05), the lighter over the darker: 1 to 21.
double contrastRatio(const refhost::Rgba& a, const refhost::Rgba& b, const refhost::Rgba& ground);

// The colours a fill shows: its one colour, both ends of a gradient, every
// stop; the ground for a fill of nothing.
std::vector<refhost::Rgba> fillColours(const refhost::Fill& fill, const refhost::Rgba& ground);

// Dark or light text for a label on the fill: whichever keeps the lower
// contrast over all the fill's colours higher. A near-black and white are
// tried first, pure black and white when neither reaches kReadableContrast;
// for a one-colour fill the answer always does.
refhost::Rgba readableTextColour(const refhost::Fill& fill, const refhost::Rgba& ground);

// A default text colour for text on the picture's background (seen over
// white): the grey itself where it reads at kReadableContrast, else its
// light mirror (0x33 becomes 0xcc), else black or white, whichever reads.
refhost::Rgba readableGreyOn(uint8_t grey, const refhost::Rgba& background);

}  // namespace pie_render

#endif
