// How every message names a pie: "pie 0 \"2024\"", or "pie 0" for a series
// without a name.
#ifndef PIE_RENDER_PIE_NAME_H
#define PIE_RENDER_PIE_NAME_H

#include <cstddef>
#include <string>

namespace pie_render {

inline std::string pieCalled(std::size_t index, const std::string& series) {
    std::string name = "pie " + std::to_string(index);
    if (!series.empty()) name += " \"" + series + "\"";
    return name;
}

}  // namespace pie_render

#endif
