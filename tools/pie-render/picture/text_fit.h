// Text that pie-render places itself: measured with the engine that draws
// it, and made smaller when it would not fit.
#ifndef PIE_RENDER_TEXT_FIT_H
#define PIE_RENDER_TEXT_FIT_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "refhost/ref_host.h"
#include "text/text_layout.h"

namespace pie_render {

// Every run must carry its font; measured by the engine's sizes of the chart.
TextSize measureRuns(const TextEngine& engine, const refhost::RichText& runs);

// The runs with every font's size times `factor` (at least one unit).
refhost::RichText scaledRuns(const refhost::RichText& runs, double factor);

// The runs made just small enough to fit width x height (unchanged when
// they fit), and their size; nothing when that needs fonts below
// `smallestFactor` of their size.
struct FittedText {
    refhost::RichText runs;
    TextSize size;
};
std::optional<FittedText> fitRuns(const TextEngine& engine, const refhost::RichText& runs,
                                  double width, double height, double smallestFactor);

// The largest n in [0, count] for which fits(n) holds, fits(0) taken as
// true and fits growing false past some n: found by halving, in about
// log2(count) calls.
template <typename Fits>
std::size_t largestThatFits(std::size_t count, Fits fits) {
    std::size_t yes = 0, no = count + 1;
    while (no - yes > 1) {
        const std::size_t middle = yes + (no - yes) / 2;
        (fits(middle) ? yes : no) = middle;
    }
    return yes;
}

}  // namespace pie_render

#endif
