// Numbers in SVG text: a hundredth of a logical unit, without trailing zeros
// ("12.5", "-3", "0.07"), the same text printf's %.2f gives once its zeros
// are cut, on every build and in any locale.
#ifndef PIE_RENDER_SVG_NUMBER_H
#define PIE_RENDER_SVG_NUMBER_H

#include <cstddef>
#include <string>

namespace pie_render {

// The longest such text: a double's 309 whole digits, a sign, two decimals.
constexpr std::size_t kLongestSvgNumber = 320;

// Appends `value` so; a value that is not finite is written as 0.
void appendSvgNumber(std::string& out, double value);
// The same written at `at`, which has room for kLongestSvgNumber
// characters; returns the end of the text.
char* writeSvgNumber(char* at, double value);

}  // namespace pie_render

#endif
