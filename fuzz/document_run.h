// One chart document through the whole of pie-render in memory: the reader,
// the picture resized (fonts scaled with it) as --width, --height and
// --scale do, a plug-in run on the reference host, the check, and the
// picture made as PNG (painter and encoder), SVG or PDF by the picture
// writer in memory. Shared by the document fuzzer and the test that
// replays its seed corpus, so both judge an input alike.
#ifndef DORNA_FUZZ_DOCUMENT_RUN_H
#define DORNA_FUZZ_DOCUMENT_RUN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/dorna.h"
#include "text/text_layout.h"

namespace dornafuzz {

// What one input may cost, so that no legitimately slow document (a large
// picture, thousands of slices) reads as a hang. Larger inputs are skipped.
constexpr std::size_t kMaxDocumentBytes = 64 * 1024;
constexpr std::size_t kMaxSlices = 400;        // series times categories
constexpr int kMaxDrawnSide = 512;             // device pixels; larger pictures are resized to fit

// Everything the run found wrong; empty when the document was read and drawn
// cleanly, refused as a bad document, or refused by the plug-in with a
// message. An exception other than a document or session error, a host
// violation, a surface left in error and an SVG that is not one are
// findings.
std::vector<std::string> runDocument(const uint8_t* data, std::size_t size,
                                     CreatePiePlotFn create,
                                     const pie_render::TextEngine& text);

}  // namespace dornafuzz

#endif
