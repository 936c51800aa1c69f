// The reference host: plugin_library.
#include "refhost/ref_host.h"
