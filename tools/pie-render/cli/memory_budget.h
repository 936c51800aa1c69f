// The memory a batch's charts may take at once: a thread waits before
// serving a document whose expected memory (engine/chart_cost.h: its slices,
// labels and pixels) would pass it, so that -j N of large charts take turns
// rather than fail for want of memory. A chart expected to need more than
// the whole budget is drawn alone.
#ifndef PIE_RENDER_MEMORY_BUDGET_H
#define PIE_RENDER_MEMORY_BUDGET_H

#include <condition_variable>
#include <cstdint>
#include <mutex>


namespace pie_render {

// Half of the least of: the machine's memory, the process's address-space
// limit (ulimit -v) and its control group's memory limit.
uint64_t batchMemoryBudget();

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t bytes) : budget_(bytes) {}

    // Memory held from the share's making (which waits until it fits, or
    // until nothing else is held) until it goes.
    class Share {
    public:
        Share(MemoryBudget& budget, uint64_t bytes);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        uint64_t bytes() const { return bytes_; }
        // Held as `bytes` from now when that fits beside the others' (or no
        // other share is held); false, unchanged, when it does not. Never
        // waits: a thread waits only while it holds nothing.
        bool growTo(uint64_t bytes);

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
