// The fills a chart gets when its document names none.
#ifndef PIE_RENDER_PALETTE_H
#define PIE_RENDER_PALETTE_H

#include <cstddef>

namespace pie_render {

// A colour-blind-safe set of nine (told apart under protanopia,
// deuteranopia and tritanopia), ordered so that neighbouring slices
// alternate dark and light. With the automatic inside label colour every
// one reads at a contrast of 4.5 or more.
inline constexpr const char* kDefaultPalette[] = {"#332288", "#ddcc77", "#117733", "#cc6677", "#88ccee",
                                                   "#882255", "#44aa99", "#999933", "#aa4499"};
inline constexpr std::size_t kDefaultPaletteSize = sizeof kDefaultPalette / sizeof *kDefaultPalette;
// The other slice: a pale grey, lighter than every colour of the palette.
inline constexpr const char* kDefaultOtherFill = "#dddddd";

}  // namespace pie_render

#endif
