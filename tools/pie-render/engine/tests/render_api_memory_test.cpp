// Memory running out at every stage of a call: the call's larger C++
// allocations are counted, then the call is made again with the N-th of
// them failing, for every N. Each call comes back with a result, says out
// of memory (also when the plug-in failed because the host's answers to it
// did), and never throws, ends the process or draws a different picture; the
// sanitizer build also finds what such a failure leaks.
//
// Only requests of kLargeRequest bytes or more fail, as they do first when
// memory runs short. Smaller ones cannot fail here: the JSON library
// allocates while it destroys a value (a stack of its members, 16 bytes
// each), in a destructor, where a failure could only end the process; the
// few dozen values of this test's document keep that stack smaller.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <cstdint>
#include <string>

#include "engine/dorna_render.h"

namespace {

constexpr std::size_t kLargeRequest = 1024;

// Large allocations left before the one that fails; negative: none fails.
std::atomic<long> allocationsLeft{-1};
std::atomic<long> allocationsMade{0};  // large ones

void* allocate(std::size_t size) {
    if (size >= kLargeRequest) {
        allocationsMade.fetch_add(1, std::memory_order_relaxed);
        if (allocationsLeft.load(std::memory_order_relaxed) >= 0 &&
            allocationsLeft.fetch_sub(1, std::memory_order_relaxed) == 0)
            return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

const std::string kChart =
    R"({"width": 320, "height": 240, "titles": "above", "chartTitle": {"text": "Drinks"},
        "legend": {"position": "right"}, "categories": ["Tea", "Coffee", "Water", "Juice"],
        "labels": {"name": {"placement": "outside"}, "percent": {"placement": "inside"}},
        "series": [{"name": "Drinks", "values": [3, 2, 1, 0.5]}]})";

struct Outcome {
    bool made = false;  // a result came back
    dorna_render_status status = DORNA_RENDER_OK;
    std::string data;
};

struct Case {
    const char* what;
    bool check;
    int32_t width, encodeThreads;  // a PNG wide enough is encoded in bands on helper threads
};

Outcome call(const Case& c, long failAfter) {
    dorna_render_options options;
    dorna_render_options_init(&options);
    options.format = DORNA_RENDER_FORMAT_PNG;
    options.width = c.width;
    options.encode_threads = c.encodeThreads;
    allocationsLeft = failAfter;
    dorna_render_result* result = c.check
                                      ? dorna_check_document(kChart.data(), kChart.size(), &options)
                                      : dorna_render_document(kChart.data(), kChart.size(), &options);
    allocationsLeft = -1;
    Outcome outcome;
    outcome.made = result != nullptr;
    outcome.status = dorna_render_result_status(result);
    std::size_t size = 0;
    const unsigned char* data = dorna_render_result_data(result, &size);
    if (data != nullptr) outcome.data.assign(reinterpret_cast<const char*>(data), size);
    dorna_render_result_free(result);
    return outcome;
}

TEST(RenderApiMemory, EveryLargeAllocationThatFailsIsAFailureSaid) {
    const Case cases[] = {
        {"a picture", false, 0, 1}, {"the check", true, 0, 1}, {"a picture in bands", false, 1600, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome whole = call(c, -1);  // also makes this thread's text engine
        ASSERT_EQ(whole.status, DORNA_RENDER_OK);
        allocationsMade = 0;
        ASSERT_EQ(call(c, -1).data, whole.data);
        const long count = allocationsMade;
        ASSERT_GT(count, 10);
        long failed = 0;
        for (long n = 0; n <= count; ++n) {
            const Outcome outcome = call(c, n);
            EXPECT_TRUE(outcome.made) << n;
            if (outcome.status == DORNA_RENDER_OK) {
                EXPECT_EQ(outcome.data, whole.data) << n;
                continue;
            }
            ++failed;
            // The plug-in failing for the host's want of memory is out of memory too.
            EXPECT_EQ(outcome.status, DORNA_RENDER_NO_MEMORY) << n;
            EXPECT_EQ(outcome.data, "") << n;
        }
        EXPECT_GE(failed, count / 2);
        // And whole again afterwards.
        EXPECT_EQ(call(c, -1).data, whole.data);
    }
}

}  // namespace
