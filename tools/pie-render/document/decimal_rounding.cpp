#include "document/decimal_rounding.h"

namespace pie_render {

bool nearestWholeBeyondDoubt(double scaled, int64_t* nearest) {
    if (!(scaled < 1e12 && scaled > -1e12)) return false;  // NaN too
    // The floor, exact at this size, without a call to floor().
    int64_t below = static_cast<int64_t>(scaled);
    if (double(below) > scaled) --below;
    const double fraction = scaled - double(below);
    if (fraction > 0.5 - 1e-3 && fraction < 0.5 + 1e-3) return false;
    *nearest = below + (fraction > 0.5 ? 1 : 0);
    return true;
}

}  // namespace pie_render
