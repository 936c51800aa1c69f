// How released memory goes back: held back and overwritten, or returned at
// once so that AddressSanitizer reports a later use of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

#if defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define REFHOST_TEST_ASAN 1
#  endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#  define REFHOST_TEST_ASAN 1
#endif

namespace {

using refhost::Host;
using refhost::Release;

// The first word of an object, read after its release (volatile: the read
// must happen even where its value is not used).
uint32_t firstWord(const void* object) {
    return *static_cast<const volatile uint32_t*>(object);
}

TEST(Release, QuarantineKeepsReleasedMemoryOverwritten) {
    Host host;
    host.setRelease(Release::quarantined);
    RenderServices* s = host.services();
    DisplayRecord* record = s->newRecord(s, REC_FILL);
    ASSERT_NE(record, nullptr);
    s->freeRecord(s, record);
    EXPECT_EQ(firstWord(record), 0xDDDDDDDDu);
    EXPECT_TRUE(host.clean());
}

#ifdef REFHOST_TEST_ASAN
TEST(Release, AtOnceLetsTheSanitizerSeeAUseOfReleasedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int32_t kind : {REC_FILL, REC_TEXT_BEGIN}) {
        Host host;
        host.setRelease(Release::atOnce);
        EXPECT_EQ(host.release(), Release::atOnce);
        RenderServices* s = host.services();
        DisplayRecord* record = s->newRecord(s, kind);
        ASSERT_NE(record, nullptr);
        s->freeRecord(s, record);
        EXPECT_DEATH(firstWord(record), "heap-use-after-free");
        EXPECT_TRUE(host.clean());
    }
}

TEST(Release, SwitchingToAtOnceReturnsTheQuarantine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Host host;
    host.setRelease(Release::quarantined);
    RenderServices* s = host.services();
    void* block = s->allocMemory(s, 32);
    ASSERT_NE(block, nullptr);
    s->freeMemory(s, block);
    host.setRelease(Release::atOnce);
    EXPECT_DEATH(firstWord(block), "heap-use-after-free");
}
#endif

}  // namespace

// Tens of thousands of objects, so that the host's table of them grows many
// times while some are live and some released: each release is still told
// apart from a second one and from a pointer the host never made.
TEST(Release, EveryObjectIsKnownAfterTheTableGrows) {
    Host host;
    host.setRelease(Release::atOnce);
    RenderServices* s = host.services();
    constexpr int kObjects = 40000;
    std::vector<void*> blocks;
    for (int i = 0; i < kObjects; ++i) {
        blocks.push_back(s->allocMemory(s, 8));
        if (i % 2 == 1) s->freeMemory(s, blocks[i]);  // released while the table grows
    }
    EXPECT_EQ(host.live().blocks, kObjects / 2);
    EXPECT_TRUE(host.violations().empty());

    std::vector<PointList*> lists;
    for (int i = 0; i < kObjects; ++i) lists.push_back(s->newPointList(s, 3));
    EXPECT_EQ(host.live().pointLists, kObjects);
    for (int i = 0; i < kObjects; i += 2) s->freeMemory(s, blocks[i]);
    EXPECT_EQ(host.live().blocks, 0);
    EXPECT_TRUE(host.violations().empty());

    s->freePointList(s, lists.front());
    s->freePointList(s, lists.front());  // again
    s->freeMemory(s, lists.back());      // a point list given as a block
    static char foreign[16];
    s->freeMemory(s, foreign);
    const std::vector<std::string>& seen = host.violations();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "freePointList: point list already freed");
    EXPECT_EQ(seen[1], "freeMemory: a point list given as a block");
    EXPECT_EQ(seen[2], "freeMemory: foreign pointer given as a block");
    for (std::size_t i = 1; i < lists.size(); ++i) s->freePointList(s, lists[i]);
    EXPECT_EQ(host.live(), refhost::Counts{});
    EXPECT_EQ(host.violations().size(), 3u);
}
