#include "picture/text_fit.h"

#include <algorithm>
#include <cmath>

#include "session/host_records.h"

namespace pie_render {

TextSize measureRuns(const TextEngine& engine, const refhost::RichText& runs) {
    HostRecords frame;
    frame.frame(frameBox(0, 0, 0, 0), runs);
    return engine.measure(frame.records());
}

refhost::RichText scaledRuns(const refhost::RichText& runs, double factor) {
    refhost::RichText scaled = runs;
    for (refhost::RichRun& run : scaled)
        if (run.font)
            run.font->height =
                static_cast<int32_t>(std::max(1.0, std::floor(run.font->height * factor)));
    return scaled;
}

std::optional<FittedText> fitRuns(const TextEngine& engine, const refhost::RichText& runs,
                                  double width, double height, double smallestFactor) {
    FittedText fitted{runs, measureRuns(engine, runs)};
    double factor = 1;
    // Text grows about linearly with its font; a few steps settle the rest.
    for (int step = 0; step < 8; ++step) {
        if (fitted.size.width <= width && fitted.size.height <= height) return fitted;
        const double over = std::max(fitted.size.width / std::max(width, 1.0),
                                     fitted.size.height / std::max(height, 1.0));
        // Each step cuts at least 3%, so a size barely over the limit still shrinks. Text 200 wide
        // for a width of 100 gives over = 2 and halves the factor.
        factor *= std::min(0.97, 1 / over);
        if (factor < smallestFactor) return std::nullopt;
        // The factor is cumulative, so it applies to the caller's runs, not to the already scaled
        // ones.
        fitted.runs = scaledRuns(runs, factor);
        fitted.size = measureRuns(engine, fitted.runs);
    }
    return std::nullopt;
}

}  // namespace pie_render
