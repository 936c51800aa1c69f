// The fills a chart gets when its document names none.
#ifndef PIE_RENDER_PALETTE_H
#define PIE_RENDER_PALETTE_H

#include <cmath>
#include <cstddef>
#include <cstdint>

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

// The other slice: a pale grey, lighter than every colour of the nine.
inline constexpr const char* kDefaultOtherFill = "#dddddd";

}  // namespace pie_render

#endif
