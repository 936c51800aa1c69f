// The reference host: codecs.
#include "refhost/ref_host.h"
