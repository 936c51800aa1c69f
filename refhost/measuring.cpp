// The reference host: measuring.
#include "refhost/ref_host.h"
