// The reference host: point_lists.
#include "refhost/ref_host.h"
