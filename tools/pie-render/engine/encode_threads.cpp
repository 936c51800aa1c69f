#include "engine/encode_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace pie_render {

int encodeThreadsFor(std::optional<int> asked, EncodingRun run, unsigned cores, double loadAverage) {
    if (asked) return std::clamp(*asked, 1, kMaxEncodeThreads);
    const bool idle = loadAverage >= 0 && loadAverage < 1;
    if (run != EncodingRun::singleDocument || !idle) return 1;
    return int(std::clamp<unsigned>(cores, 1, kMaxEncodeThreads));
}

int encodeThreadsFor(std::optional<int> asked, EncodingRun run) {
    // Nothing to look up when the answer is settled without it.
    if (asked || run != EncodingRun::singleDocument) return encodeThreadsFor(asked, run, 1, -1);
    double load = -1;
    if (getloadavg(&load, 1) != 1) load = -1;
    return encodeThreadsFor(asked, run, std::thread::hardware_concurrency(), load);
}

}  // namespace pie_render
