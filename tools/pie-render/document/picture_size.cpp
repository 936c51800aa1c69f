/*
 * Settles the picture's size from the requested sides and scale, then gives it in device pixels.
 * Call resizePicture before deviceWidth and deviceHeight, which read the picture it changes.
 */
#include "document/picture_size.h"

#include <algorithm>
#include <cmath>

#include "document/document_fonts.h"

namespace pie_render {

namespace {

// The other side of a picture given one side, in the document's proportions.
int proportionalSide(int given, int32_t givenSide, int32_t otherSide) {
    // For an 800 by 600 picture, a given width of 400 yields 400 * 600 / 800 = 300. Extreme
    // proportions are held to the side limits.
    const long side = std::lround(double(given) * otherSide / givenSide);
    return int(std::clamp<long>(side, kMinPictureSide, kMaxPictureSide));
}

}  // namespace

void resizePicture(ChartDocument& document, std::optional<int> width, std::optional<int> height,
                   std::optional<double> scale) {
    Picture& picture = document.picture;
    if (width && !height) height = proportionalSide(*width, picture.width, picture.height);
    if (height && !width) width = proportionalSide(*height, picture.height, picture.width);
    // Both ratios must be taken before the new sides are stored, or they would come out as 1.
    const double widthRatio = width ? double(*width) / picture.width : 1;
    const double heightRatio = height ? double(*height) / picture.height : 1;
    if (width) picture.width = *width;
    if (height) picture.height = *height;
    if (scale) picture.scale = *scale;
    // Twice the width at an unchanged height gives min(2, 1) = 1, which leaves the fonts alone.
    const double fontFactor = std::min(widthRatio, heightRatio);
    if (picture.scaleFonts && fontFactor != 1) scaleFonts(document, fontFactor);
}

int deviceWidth(const Picture& picture) {
    // A small scale can round to 0, so one pixel is the least.
    return std::max(1, static_cast<int>(std::lround(picture.width * picture.scale)));
}

int deviceHeight(const Picture& picture) {
    return std::max(1, static_cast<int>(std::lround(picture.height * picture.scale)));
}

}  // namespace pie_render
