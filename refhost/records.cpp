// The reference host: records.
#include "refhost/ref_host.h"
