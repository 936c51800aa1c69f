// The reference host: host.
#include "refhost/ref_host.h"
