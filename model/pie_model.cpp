// Placeholder until the pie model lands: an empty pie array, so that a chart
// yields only REC_END.
#include "model/pie_model.h"

#include "plugin/services.h"

namespace dorna {

int32_t buildPieModel(PiePlot* plot) {
    const int32_t n = plot->chart->seriesCount;
    if (n < 0) return 0;
    void* pies = Services(plot).allocArray(static_cast<uint32_t>(n), sizeof(PieInfo));
    if (pies == nullptr) return 0;
    plot->pies = static_cast<PieInfo*>(pies);
    return 1;
}

}  // namespace dorna
