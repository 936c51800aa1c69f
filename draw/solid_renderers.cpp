// Placeholder until the solid renderers land.
#include "draw/solid_renderers.h"

namespace dorna {

int32_t DORNA_CALL drawSolidSlice(PiePlot*, const PlotPoint*, double, double, double, double,
                                  double, const SliceStyle*) {
    return 1;
}

int32_t DORNA_CALL drawSolidRingSlice(PiePlot*, const PlotPoint*, double, double, double,
                                      double, double, const SliceStyle*) {
    return 1;
}

}  // namespace dorna
