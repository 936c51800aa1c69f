// PNG written straight from a cairo image surface by a deflater made for
// charts (large flat areas, anti-aliased edges), the image data deflated in
// horizontal bands on several threads when asked.
#ifndef PIE_RENDER_PNG_ENCODER_H
#define PIE_RENDER_PNG_ENCODER_H

#include <cstdio>

#include <cairo.h>

namespace pie_render {

// Writes an ARGB32 image surface to `out` as 8-bit RGB when every pixel is
// opaque, else as RGBA (not premultiplied): the colour types cairo's own
// writer picks, so the decoded pixels are the same. Up to `threads` threads
// deflate bands of rows at once (a batch, already one thread per core, and
// the library ask for 1 unless told otherwise). The file states its physical resolution, `dotsPerInch` (96 for a
// picture at scale 1, 192 at scale 2), so that a word processor places it
// at its size on the page. False when the surface cannot be encoded or a
// write fails (errno then says why).
bool encodePng(cairo_surface_t* surface, std::FILE* out, int threads, double dotsPerInch = 96);

}  // namespace pie_render

#endif
