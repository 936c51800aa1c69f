// For a build without the engine: the options as the library's calls read
// them, behind the C function options_abi_test.c calls.
#include <cstdint>

#include "engine/render_options.h"

extern "C" std::int32_t readWidth(const dorna_render_options* given) {
    dorna_render_options options;
    return pie_render::readCallerOptions(given, options) == pie_render::CallerOptions::read
               ? options.width
               : -1;
}
