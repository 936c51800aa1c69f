#include "picture/label_column.h"

#include <algorithm>

namespace pie_render {

namespace {

// Least squares in slice order: each run's entries keep `gap` between them
// and the run stands where the mean of its wishes puts it, held inside the
// column; a run that meets the one above merges with it.
void stackRuns(std::vector<ColumnEntry>& entries, double bottom, double top, double gap) {
    struct Run {
        std::size_t first, last;
        double sum = 0;  // of the wished tops, each raised by what stands above it in the run
        double height = 0;
        double top() const { return sum / double(last - first + 1); }
    };
    auto clampTop = [&](const Run& run) { return std::max(std::min(run.top(), top), std::min(top, bottom + run.height)); };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ColumnEntry& e = entries[i];
        const double wish = std::clamp(e.wish, e.lowest, std::max(e.lowest, e.highest));
        runs.push_back({i, i, wish + e.height / 2, e.height});
        while (runs.size() > 1) {
            const Run& prev = runs[runs.size() - 2];
            const Run& cur = runs.back();
            if (clampTop(prev) - prev.height >= clampTop(cur) + gap) break;
            Run merged{prev.first, cur.last, 0, prev.height + gap + cur.height};
            merged.sum = prev.sum + cur.sum + double(cur.last - cur.first + 1) * (prev.height + gap);
            runs.pop_back();
            runs.back() = merged;
        }
    }
    for (const Run& run : runs) {
        double at = clampTop(run);
        for (std::size_t i = run.first; i <= run.last; ++i) {
            entries[i].middle = at - entries[i].height / 2;
            at -= entries[i].height + gap;
        }
    }
}

}  // namespace

std::vector<std::size_t> stackColumn(std::vector<ColumnEntry>& entries, double bottom, double top, double gap) {
    if (entries.empty()) return {};
    stackRuns(entries, bottom, top, gap);
    // The highest and lowest each middle may take with the column's ends,
    // the bands and the entries above (below) it all kept: clamping the
    // least-squares stack into them keeps every gap.
    const std::size_t n = entries.size();
    std::vector<double> high(n), low(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ColumnEntry& e = entries[i];
        const double above = i == 0 ? top : high[i - 1] - entries[i - 1].height / 2 - gap;
        high[i] = std::min(e.highest, above - e.height / 2);
    }
    for (std::size_t k = n; k-- > 0;) {
        const ColumnEntry& e = entries[k];
        const double below = k + 1 == n ? bottom : low[k + 1] + entries[k + 1].height / 2 + gap;
        low[k] = std::max(e.lowest, below + e.height / 2);
    }
    std::vector<std::size_t> short_;
    for (std::size_t i = 0; i < n; ++i) {
        if (low[i] > high[i] + 1e-6) short_.push_back(i);
        entries[i].middle = std::clamp(entries[i].middle, low[i], std::max(low[i], high[i]));
    }
    return short_;
}

}  // namespace pie_render
