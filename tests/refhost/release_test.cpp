// How released memory goes back: held back and overwritten, or returned at
// once so that AddressSanitizer reports a later use of it.
#include <gtest/gtest.h>

#include <cstdint>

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
