// Colours in chart documents: "#rgb", "#rrggbb" or "#rrggbbaa".
#ifndef PIE_RENDER_COLOUR_H
#define PIE_RENDER_COLOUR_H

#include <optional>
#include <string>

#include "refhost/ref_host.h"

namespace pie_render {

std::optional<refhost::Rgba> parseColour(const std::string& text);
std::string formatColour(const refhost::Rgba& colour);  // "#rrggbb" or "#rrggbbaa"

}  // namespace pie_render

#endif
