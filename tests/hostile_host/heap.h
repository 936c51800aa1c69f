// The hostile host's memory: malloc and free, or a pool that hands a
// released block to the very next request of its size. Released blocks are
// overwritten, and poisoned for AddressSanitizer while they wait in the
// pool; fresh blocks are filled with garbage, reused ones keep it.
#ifndef DORNA_TESTS_HOSTILE_HOST_HEAP_H
#define DORNA_TESTS_HOSTILE_HOST_HEAP_H

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "hostile_host.h"

namespace hostile {

class Heap {
public:
    explicit Heap(Memory mode) : mode_(mode) {}
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    // At least one byte, uninitialised: garbage, never zero by chance.
    void* take(size_t bytes);
    void give(void* block, size_t bytes);

private:
    Memory mode_;
    std::unordered_map<size_t, std::vector<void*>> pool_;  // by size, last released last
};

}  // namespace hostile

#endif
