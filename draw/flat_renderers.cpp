// Placeholder until the flat renderers land.
#include "draw/flat_renderers.h"

namespace dorna {

int32_t DORNA_CALL drawFlatSlice(PiePlot*, const PlotPoint*, double, double, double, double,
                                 double, const SliceStyle*) {
    return 1;
}

int32_t DORNA_CALL drawFlatRingSlice(PiePlot*, const PlotPoint*, double, double, double,
                                     double, double, const SliceStyle*) {
    return 1;
}

}  // namespace dorna
