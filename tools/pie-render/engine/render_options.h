// The caller's dorna_render_options, read as far as the caller's struct
// reaches: a caller built against an older header has fewer fields, one
// built against a newer header more.
#ifndef PIE_RENDER_ENGINE_RENDER_OPTIONS_H
#define PIE_RENDER_ENGINE_RENDER_OPTIONS_H

#include <cstdint>

#include "engine/dorna_render.h"

namespace pie_render {

// The most bytes a caller's struct_size may state: far past any struct of
// options, short of what a stray value would make the library read.
constexpr std::uint32_t kMaxOptionsSize = 4096;

enum class CallerOptions {
    read,
    // struct_size is 0 or out of bounds: the struct was never initialised.
    notInitialised,
    // A newer caller set a field this library does not have.
    unknownField,
};

// Fills `options` from `given` (NULL: every initial value): the fields the
// caller's struct_size covers are the caller's, the rest keep their initial
// values. Reads no byte past the caller's struct_size.
CallerOptions readCallerOptions(const dorna_render_options* given,
                                dorna_render_options& options) noexcept;

// How many bytes of the struct this library knows (to the end of its last
// field, before any padding).
std::uint32_t knownOptionsSize() noexcept;

}  // namespace pie_render

#endif
