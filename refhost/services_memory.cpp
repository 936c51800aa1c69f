// The reference host: services_memory.
#include "refhost/ref_host.h"
