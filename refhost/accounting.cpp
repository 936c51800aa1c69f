// The reference host: accounting.
#include "refhost/ref_host.h"
