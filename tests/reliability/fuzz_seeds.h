// The chart fuzzer's seed corpus (fuzz/corpus/), built into the test.
#ifndef DORNA_TESTS_RELIABILITY_FUZZ_SEEDS_H
#define DORNA_TESTS_RELIABILITY_FUZZ_SEEDS_H

#include <cstddef>
#include <vector>

namespace reltest {

struct Seed {
    const char* name;
    const unsigned char* bytes;
    size_t size;
};

const std::vector<Seed>& fuzzSeeds();

}  // namespace reltest

#endif
