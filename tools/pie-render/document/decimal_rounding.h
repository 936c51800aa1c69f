// Rounding a number to a few decimals without the cost of exact decimal
// conversion: most numbers are far from a half of the last decimal kept,
// and for those the product in doubles already decides the digit.
#ifndef PIE_RENDER_DECIMAL_ROUNDING_H
#define PIE_RENDER_DECIMAL_ROUNDING_H

#include <cstdint>

namespace pie_render {

// The whole number nearest to `scaled` (a value times 10 or 100), when the
// product shows it beyond doubt: far from a half, and small enough that
// the product's rounding (under 2^-12 below 2^40) cannot carry it across
// one. False when only the exact conversion can tell.
bool nearestWholeBeyondDoubt(double scaled, int64_t* nearest);

}  // namespace pie_render

#endif
