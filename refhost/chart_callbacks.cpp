// The reference host: chart_callbacks.
#include "refhost/ref_host.h"
