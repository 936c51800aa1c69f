// The memory a batch's pictures may take at once: a thread waits before
// drawing a picture that would pass it, so that -j N of large PNGs take
// turns rather than fail for want of memory. A picture larger than the
// whole budget is drawn alone.
#ifndef PIE_RENDER_MEMORY_BUDGET_H
#define PIE_RENDER_MEMORY_BUDGET_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "paint/picture_file.h"

namespace pie_render {

// Half of the least of: the machine's memory, the process's address-space
// limit (ulimit -v) and its control group's memory limit.
uint64_t batchMemoryBudget();

// What drawing a picture costs beyond its document: a PNG's pixel buffer,
// its drawing masks and encoder, about 7 bytes a pixel as measured (8 are
// counted); SVG and PDF keep no pixels.
uint64_t pictureCost(PictureFormat format, int width, int height);

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t bytes) : budget_(bytes) {}

    // Memory held from reserve() until the share goes.
    class Share {
    public:
        Share(MemoryBudget& budget, uint64_t bytes);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

    private:
        MemoryBudget& budget_;
        uint64_t bytes_;
    };

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    const uint64_t budget_;
    uint64_t used_ = 0;
};

}  // namespace pie_render

#endif
