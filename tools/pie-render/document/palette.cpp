/*
 * Builds the full list of slice fills for a background. isDarkBackground picks the set, and
 * defaultPalette writes out every cycle of it: 45 colours on a light ground, 40 on a dark one.
 */
#include "document/palette.h"

#include "document/contrast.h"

namespace pie_render {

namespace {

const refhost::Rgba kPage{255, 255, 255, 255};

// Moves each channel the fraction |mix| of the way to 255 or 0 and keeps alpha: from 100, a mix of
// 0.4 gives 100 + 0.4 * 155 = 162, and -0.2 gives 80.
refhost::Rgba mixed(const refhost::Rgba& base, double mix) {
    const double toward = mix > 0 ? 255 : 0;
    const auto channel = [&](uint8_t c) { return static_cast<uint8_t>(std::lround(c + std::fabs(mix) * (toward - c))); };
    return {channel(base.r), channel(base.g), channel(base.b), base.a};
}

}  // namespace

bool isDarkBackground(const refhost::Rgba& background) {
    const refhost::Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
    return contrastRatio(white, background, kPage) > contrastRatio(black, background, kPage);
}

std::vector<refhost::Rgba> defaultPalette(const refhost::Rgba& background) {
    std::vector<refhost::Rgba> colours;
    if (!isDarkBackground(background)) {
        for (std::size_t i = 0; i < kDefaultPaletteSize * kPaletteCycles; ++i)
            colours.push_back(defaultPaletteColour(i));
        return colours;
    }
    for (double mix : kDarkPaletteCycleMix)
        for (const char* name : kDarkBackgroundPalette) {
            const refhost::Rgba base = *parseColour(name);
            // Less black, then more white, a twentieth at a time: white
            // reads on the background, so enough of it always does.
            refhost::Rgba colour = mixed(base, mix);
            // Steps count from the cycle's own mix, so -0.2 is followed by -0.15; the second
            // condition keeps the mix from passing 1, which is white.
            for (int step = 1; contrastRatio(colour, background, kPage) < kSliceContrast && mix + step / 20.0 <= 1; ++step)
                colour = mixed(base, mix + step / 20.0);
            colours.push_back(colour);
        }
    return colours;
}

}  // namespace pie_render
