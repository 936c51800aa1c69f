// The reference host: record_printer.
#include "refhost/ref_host.h"
