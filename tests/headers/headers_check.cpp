// The exported headers compile as C++ with no warning.
#include "dorna.h"

int dornaHeadersCheckCxx() {
    DisplayRecord record{};
    record.kind = REC_PIE;
    CreatePiePlotFn create = nullptr;
    return record.kind + (create == nullptr ? 0 : 1);
}
