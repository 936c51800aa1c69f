// The one rule for a PNG's threads: what was asked, else one, but for a
// single document on an otherwise idle machine.
#include <gtest/gtest.h>

#include "engine/encode_threads.h"

namespace {

using pie_render::EncodingRun;

TEST(EncodeThreads, OneUnlessAskedOrASingleDocumentOnAnIdleMachine) {
    struct Case {
        std::optional<int> asked;
        EncodingRun run;
        double load;
        int threads;
    };
    const Case cases[] = {
        {std::nullopt, EncodingRun::singleDocument, 0.2, 12},
        {std::nullopt, EncodingRun::singleDocument, 1.0, 1},   // one other process running
        {std::nullopt, EncodingRun::singleDocument, -1, 1},    // load not known
        {std::nullopt, EncodingRun::batch, 0, 1},
        {std::nullopt, EncodingRun::library, 0, 1},
        {3, EncodingRun::batch, 30, 3},
        {3, EncodingRun::library, 30, 3},
        {5, EncodingRun::singleDocument, 30, 5},
        {1, EncodingRun::singleDocument, 0, 1},
        {1000, EncodingRun::library, 0, pie_render::kMaxEncodeThreads},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pie_render::encodeThreadsFor(c.asked, c.run, 12, c.load), c.threads)
            << c.asked.value_or(0) << " asked, run " << int(c.run) << ", load " << c.load;
}

}  // namespace
