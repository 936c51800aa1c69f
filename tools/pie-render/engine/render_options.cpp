// Every field's initial value is all zero bytes (see the rule in
// dorna_render.h), so initialising writes zeros and the caller's size, and
// reading needs no table of fields.
#include "engine/render_options.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pie_render {
namespace {

// The end of the last field. Move it to the new last field when one is
// added; the assertion stops a build that grew the struct without it.
constexpr std::size_t kKnownSize = offsetof(dorna_render_options, style) + sizeof(dorna_render_options::style);
static_assert(sizeof(dorna_render_options) - kKnownSize < alignof(dorna_render_options),
              "a field was added after the one kKnownSize names");

}  // namespace

std::uint32_t knownOptionsSize() noexcept { return std::uint32_t(kKnownSize); }

CallerOptions readCallerOptions(const dorna_render_options* given,
                                dorna_render_options& options) noexcept {
    dorna_render_options_init(&options);
    if (given == nullptr) return CallerOptions::read;
    std::uint32_t size = 0;
    std::memcpy(&size, given, sizeof size);
    if (size < sizeof size || size > kMaxOptionsSize) return CallerOptions::notInitialised;
    const auto* bytes = reinterpret_cast<const unsigned char*>(given);
    // A field this library lacks is zero (its initial value) unless the
    // caller asked for something this library cannot do.
    if (std::any_of(bytes + std::min<std::size_t>(size, kKnownSize), bytes + size,
                    [](unsigned char byte) { return byte != 0; }))
        return CallerOptions::unknownField;
    std::memcpy(&options, given, std::min<std::size_t>(size, kKnownSize));
    options.struct_size = sizeof options;
    return CallerOptions::read;
}

}  // namespace pie_render

extern "C" {

void dorna_render_options_init_sized(dorna_render_options* options, size_t size) {
    if (options == nullptr || size < sizeof(std::uint32_t)) return;
    std::memset(options, 0, size);
    const auto stated = std::uint32_t(std::min<size_t>(size, UINT32_MAX));
    std::memcpy(options, &stated, sizeof stated);
}

}  // extern "C"
