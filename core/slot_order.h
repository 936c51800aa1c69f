// The one check that an order array names each slot once: every array that
// an order indexes relies on it.
#ifndef DORNA_CORE_SLOT_ORDER_H
#define DORNA_CORE_SLOT_ORDER_H

#include <cstdint>

namespace dorna {

// Whether the first count entries of order name every slot of [0, count)
// exactly once. markOf(slot) gives that slot's mark, a number that holds 0 on
// entry: the caller says where its marks live. Every mark is 0 again when the
// check returns.
template <typename MarkOf>
bool namesEachSlotOnce(const int32_t* order, int32_t count, MarkOf markOf) {
    int32_t marked = 0;
    bool once = true;
    for (; marked < count; ++marked) {
        const int32_t slot = order[marked];
        if (slot < 0 || slot >= count || markOf(slot) != 0) {
            once = false;
            break;
        }
        markOf(slot) = 1;
    }
    for (int32_t k = 0; k < marked; ++k) markOf(order[k]) = 0;
    return once;
}

}  // namespace dorna

#endif
