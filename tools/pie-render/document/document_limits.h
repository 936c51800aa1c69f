// The unit the plug-in is served in, and the bounds a chart document is
// held to.
#ifndef PIE_RENDER_DOCUMENT_LIMITS_H
#define PIE_RENDER_DOCUMENT_LIMITS_H

#include <cstddef>
#include <cstdint>

namespace pie_render {

// Logical units per pixel (or per point in SVG and PDF): the plug-in works in
// whole units, so a finer unit keeps its rounding below what the eye sees.
constexpr int32_t kUnitsPerPixel = 10;

constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 10;
constexpr int32_t kMinPictureSide = 16;
constexpr int32_t kMaxPictureSide = 32767;  // cairo's largest image; PNGs are bounded by pixels too
// Categories times series: a sanity bound far inside the plug-in's 32-bit
// counts, that keeps a mistaken document from taking all memory.
constexpr std::size_t kMaxSlices = 1000000;
// Pies (series): the plug-in's grid tries every count of pies a row, each
// try over every pie, so drawing grows with the square of the pies; at this
// bound a chart still draws in a fraction of a second, and a grid of more
// leaves each pie only a few pixels at ordinary sizes.
constexpr std::size_t kMaxPies = 10000;
// The largest value a slice may have, and how every message writes it.
constexpr double kMaxSliceValue = 1e15;
inline constexpr char kMaxSliceValueText[] = "10^15";

}  // namespace pie_render

#endif
