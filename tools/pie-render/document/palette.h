// The fills a chart gets when its document names none.
#ifndef PIE_RENDER_PALETTE_H
#define PIE_RENDER_PALETTE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/colour.h"
#include "refhost/ref_host.h"

namespace pie_render {

// A colour-blind-safe set of nine (told apart under protanopia,
// deuteranopia and tritanopia), ordered so that neighbouring slices
// alternate dark and light. With the automatic inside label colour every
// one reads at a contrast of 4.5 or more.
inline constexpr const char* kDefaultPalette[] = {"#332288", "#ddcc77", "#117733", "#cc6677", "#88ccee",
                                                   "#882255", "#44aa99", "#999933", "#aa4499"};
inline constexpr std::size_t kDefaultPaletteSize = sizeof kDefaultPalette / sizeof *kDefaultPalette;
// Past the nine, each further cycle of the palette is a lighter or darker
// variant of it (mixed with white, positive, or black, negative), so that
// twelve months do not paint January and October alike. After the last
// variant the cycles repeat.
inline constexpr double kPaletteCycleMix[] = {0, 0.4, -0.35, 0.65, -0.6};
inline constexpr std::size_t kPaletteCycles = sizeof kPaletteCycleMix / sizeof *kPaletteCycleMix;

// The colour of entry `index` of the default palette's cycles: for the
// first nine the palette itself.
inline refhost::Rgba defaultPaletteColour(std::size_t index) {
    const refhost::Rgba base = *parseColour(kDefaultPalette[index % kDefaultPaletteSize]);
    const double mix = kPaletteCycleMix[index / kDefaultPaletteSize % kPaletteCycles];
    const double toward = mix > 0 ? 255 : 0;
    const auto channel = [&](uint8_t c) {
        return static_cast<uint8_t>(std::lround(c + std::fabs(mix) * (toward - c)));
    };
    return {channel(base.r), channel(base.g), channel(base.b), base.a};
}

// On a dark background (one that white text reads on better than black) the
// nine would sink into it: #332288 is 1.3:1 on #1e1e2e. There the default is
// a light colour-blind-safe set of eight instead, each at 3:1 or more on a
// near-black ground (WCAG's non-text contrast) and read with dark labels,
// cycled through lighter and darker variants the same way.
inline constexpr const char* kDarkBackgroundPalette[] = {"#77aadd", "#ee8866", "#eedd88", "#ffaabb",
                                                          "#99ddff", "#44bb99", "#bbcc33", "#aaaa00"};
inline constexpr double kDarkPaletteCycleMix[] = {0, 0.4, -0.2, 0.55, -0.35};
// What a slice needs against the background to be seen (WCAG 2 non-text).
inline constexpr double kSliceContrast = 3.0;

// Whether white reads better on the background than black (seen over white).
bool isDarkBackground(const refhost::Rgba& background);

// The default palette's fills for a chart on this background, every cycle:
// on a light one the nine and their variants (defaultPaletteColour); on a
// dark one the eight and theirs, each lightened where needed (its mix moved
// toward white a twentieth at a time) until it reaches kSliceContrast on
// the background.
std::vector<refhost::Rgba> defaultPalette(const refhost::Rgba& background);

// The other slice: a pale grey, lighter than every colour of the nine.
inline constexpr const char* kDefaultOtherFill = "#dddddd";

}  // namespace pie_render

#endif
