// Pictures written as PNG, SVG or PDF from one drawing routine, to standard
// output ("-") or through a temporary file beside the target that is renamed
// into place when complete.
#ifndef PIE_RENDER_PICTURE_FILE_H
#define PIE_RENDER_PICTURE_FILE_H

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <cairo.h>

#include "document/shown_error.h"

namespace pie_render {

enum class PictureFormat { png, svg, pdf };

// From the file name's extension, in any case; nothing for other names.
std::optional<PictureFormat> formatForPath(const std::string& path);
// From "png", "svg" or "pdf"; nothing for other names.
std::optional<PictureFormat> formatNamed(const std::string& name);
const char* extensionOf(PictureFormat format);  // "png", "svg", "pdf"

// The output name that means standard output.
extern const char* const kStandardStream;

// A PNG's pixel buffer is at most 16384 x 16384 pixels (1 GiB): a larger
// picture is refused before anything is drawn.
constexpr int64_t kMaxPngPixels = int64_t{16384} * 16384;
// Why a picture of this size cannot be made in this format; empty when it can.
std::string pictureSizeProblem(PictureFormat format, int width, int height);

// A picture that could not be made: its file not written (output), cairo
// short of memory (memory), or another fault of the drawing (drawing).
class PictureError : public ShownError {
public:
    enum class Cause { output, memory, drawing };
    explicit PictureError(const std::string& message, Cause cause = Cause::output)
        : ShownError(message), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// `draw` gets a context on a surface of width x height device units (pixels
// for PNG, points for SVG and PDF). Throws PictureError naming `path`; on
// failure, or when a fatal signal ends the process (once the command line
// has called removeTemporariesOnSignals), no file is left at `path` or
// beside it. A PNG is encoded on up to `threads` threads and states
// `dotsPerInch` as its resolution.
void writePicture(const std::string& path, PictureFormat format, int width, int height,
                  const std::function<void(cairo_t*)>& draw, int threads = 1,
                  double dotsPerInch = 96);

// The same picture's bytes, made in memory (std::bad_alloc when memory for
// them runs out).
std::string drawPicture(PictureFormat format, int width, int height,
                        const std::function<void(cairo_t*)>& draw, int threads = 1,
                        double dotsPerInch = 96);

// A picture already written out as text (the SVG), its pieces one after
// the other, published the same way.
void writePictureText(const std::string& path, std::initializer_list<std::string_view> pieces);

}  // namespace pie_render

#endif
