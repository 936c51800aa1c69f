/* The exported headers compile as C with no warning; a host may be C. */
#include "dorna.h"

int dorna_headers_check_c(void) {
    ChartDesc chart;
    PiePlot plot;
    DisplayRecord record;
    record.kind = REC_TEXT;
    record.as.text.length = 0;
    chart.seriesCount = 0;
    plot.nextPie = 0;
    return record.as.text.length + chart.seriesCount + plot.nextPie;
}
