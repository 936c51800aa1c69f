// The reference host: record_lists.
#include "refhost/ref_host.h"
