#include "cli/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace pie_render {

namespace {

uint64_t controlGroupLimit() {
    std::ifstream in("/sys/fs/cgroup/memory.max");
    std::string value;
    // A missing file or "max" counts as no limit: UINT64_MAX leaves the minimum in
    // batchMemoryBudget() as it was.
    if (!(in >> value) || value == "max") return UINT64_MAX;
    try {
        return std::stoull(value);
    } catch (const std::exception&) {
        return UINT64_MAX;
    }
}

}  // namespace

uint64_t batchMemoryBudget() {
    uint64_t least = UINT64_MAX;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) least = uint64_t(pages) * uint64_t(pageSize);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        least = std::min<uint64_t>(least, limit.rlim_cur);
    least = std::min(least, controlGroupLimit());
    return least / 2;
}

MemoryBudget::Share::Share(MemoryBudget& budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {
    if (bytes_ == 0) return;
    std::unique_lock<std::mutex> lock(budget_.mutex_);
    // Without the used_ == 0 case a cost above the budget would wait forever.
    budget_.freed_.wait(lock, [&] {
        return budget_.used_ == 0 || budget_.used_ + bytes_ <= budget_.budget_;
    });
    budget_.used_ += bytes_;
}

bool MemoryBudget::Share::growTo(uint64_t bytes) {
    if (bytes <= bytes_) return true;
    const std::lock_guard<std::mutex> lock(budget_.mutex_);
    const uint64_t others = budget_.used_ - bytes_;
    if (others != 0 && others + bytes > budget_.budget_) return false;
    budget_.used_ = others + bytes;
    bytes_ = bytes;
    return true;
}

MemoryBudget::Share::~Share() {
    if (bytes_ == 0) return;
    {
        const std::lock_guard<std::mutex> lock(budget_.mutex_);
        budget_.used_ -= bytes_;
    }
    // Waiters need different amounts, so all of them look again.
    budget_.freed_.notify_all();
}

}  // namespace pie_render
