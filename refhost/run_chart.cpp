// The reference host: run_chart.
#include "refhost/ref_host.h"
