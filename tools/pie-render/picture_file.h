// Pictures written as PNG, SVG or PDF from one drawing routine, through a
// temporary file beside the target that is renamed into place when complete.
#ifndef PIE_RENDER_PICTURE_FILE_H
#define PIE_RENDER_PICTURE_FILE_H

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <cairo.h>

namespace pie_render {

enum class PictureFormat { png, svg, pdf };

// From the file name's extension, in any case; nothing for other names.
std::optional<PictureFormat> formatForPath(const std::string& path);

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `draw` gets a context on a surface of width x height device units (pixels
// for PNG, points for SVG and PDF). Throws PictureError; on failure no file
// is left at `path` or beside it.
void writePicture(const std::string& path, PictureFormat format, int width, int height,
                  const std::function<void(cairo_t*)>& draw);

// A picture already written out as text (the SVG), published the same way.
void writePictureText(const std::string& path, const std::string& text);

}  // namespace pie_render

#endif
