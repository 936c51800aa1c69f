// Records, record lists, blocks and the ledger that catches their misuse.
#include <gtest/gtest.h>

#include <cstdint>

#include "services_fixture.h"

namespace {

using refhost::Counts;
using refhost::Host;
using refhosttest::Calls;
using refhosttest::kindsOf;
using refhosttest::serialOf;

TEST(RecordLists, AppendAtBothEndsAndReadFirstSecondLast) {
    Host host;
    Calls calls(host);
    RecordList list = nullptr;
    DisplayRecord* a = calls.record(REC_FILL);
    DisplayRecord* b = calls.record(REC_PIE);
    DisplayRecord* c = calls.record(REC_BREAK);
    // Position -1 appends at the end and 0 at the front. The list goes from a to a, b and then to
    // c, a, b.
    ASSERT_TRUE(calls.append(&list, a, -1));
    ASSERT_NE(list, nullptr) << "the list is made by the first append";
    ASSERT_TRUE(calls.append(&list, b, -1));
    ASSERT_TRUE(calls.append(&list, c, 0));
    EXPECT_EQ(calls.at(list, 0), c);
    EXPECT_EQ(calls.at(list, 1), a);
    EXPECT_EQ(calls.at(list, -1), b);
    // An index past the end gives null, which loops over a list use as their end.
    EXPECT_EQ(calls.at(list, 3), nullptr);
    EXPECT_EQ(calls.at(nullptr, 0), nullptr);
    // Three records and one list. Records that are in a list are still counted one by one.
    EXPECT_EQ(host.live(), (Counts{3, 1, 0, 0, 0}));
    // Frees the records along with the list and nulls the handle, so a, b and c are gone as well.
    calls.free(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(host.clean());
}

TEST(RecordLists, PopHandsOutInOrderAndTheLastPopNullsTheHandle) {
    Host host;
    Calls calls(host);
    RecordList list = nullptr;
    DisplayRecord* a = calls.record(REC_TEXT_BEGIN);
    DisplayRecord* b = calls.record(REC_TEXT_END);
    calls.append(&list, a);
    calls.append(&list, b);
    // A popped record belongs to the caller again and is no longer released with the list.
    EXPECT_EQ(calls.pop(&list), a);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(calls.at(list, 0), b);
    EXPECT_EQ(calls.at(list, -1), b);
    // Taking the last record releases the list itself, so there is nothing left to free through
    // this handle.
    EXPECT_EQ(calls.pop(&list), b);
    EXPECT_EQ(list, nullptr) << "an empty list has a null handle";
    EXPECT_EQ(host.live().lists, 0);
    // Popping from a null handle gives null and is not recorded as misuse, as the clean host at
    // the end shows.
    EXPECT_EQ(calls.pop(&list), nullptr);
    calls.free(a);
    calls.free(b);
    EXPECT_TRUE(host.clean());
}

TEST(RecordLists, SpliceMovesEveryRecordAndUsesUpTheSource) {
    Host host;
    Calls calls(host);
    RecordList target = nullptr, source = nullptr;
    DisplayRecord* a = calls.record(REC_END);
    DisplayRecord* b = calls.record(REC_PIE);
    DisplayRecord* c = calls.record(REC_FILL);
    calls.append(&target, a);
    calls.append(&source, b);
    calls.append(&source, c);
    // The source is passed by value, so its handle is not nulled. It is used up all the same and
    // must not be freed or read afterwards.
    ASSERT_TRUE(calls.splice(&target, source));
    EXPECT_EQ(kindsOf(calls, target), (std::vector<int32_t>{REC_END, REC_PIE, REC_FILL}));
    EXPECT_EQ(calls.at(target, -1), c);
    EXPECT_EQ(host.live().lists, 1) << "the source's head is gone";

    // Into an empty target the source list itself becomes the target.
    RecordList empty = nullptr;
    ASSERT_TRUE(calls.splice(&empty, target));
    // Both handles now name the same list; only one of them may be freed.
    EXPECT_EQ(empty, target);
    // An empty source moves nothing and succeeds.
    EXPECT_TRUE(calls.splice(&empty, nullptr));
    EXPECT_EQ(kindsOf(calls, empty).size(), 3u);
    calls.free(&empty);
    EXPECT_TRUE(host.clean());
}

TEST(RecordLists, CopyIsDeepDownToPointsAndTextBytes) {
    Host host;
    Calls calls(host);
    RenderServices* s = host.services();
    RecordList list = nullptr;
    DisplayRecord* polygon = calls.record(REC_POLYGON);
    // The point list becomes the record's property once it is stored here, and freeing the record
    // releases it.
    polygon->as.polygon = s->newPointList(s, 2);
    polygon->as.polygon->points[0] = {1, 2};
    polygon->as.polygon->points[1] = {3, 4};
    calls.append(&list, polygon);
    calls.append(&list, calls.text("abc"));
    DisplayRecord* fill = calls.record(REC_FILL);
    fill->as.fill.fillKind = 3;
    calls.append(&list, fill);

    RecordList copy = s->copyRecordList(s, list);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, list);
    // Everything is there twice: six records, two lists, and two each of the point list and the
    // text that the records own.
    EXPECT_EQ(host.live(), (Counts{6, 2, 2, 2, 0}));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NE(calls.at(copy, i), calls.at(list, i));
        // Copied records get serials of their own, so the serial tells a copy from its original.
        EXPECT_NE(serialOf(calls.at(copy, i)), serialOf(calls.at(list, i)));
    }
    // Freed before the copy is read: if points or text bytes were shared, the checks below would
    // read released memory.
    calls.free(&list);  // the copy lives on its own
    const PointList* points = calls.at(copy, 0)->as.polygon;
    ASSERT_EQ(points->count, 2);
    EXPECT_EQ(points->points[1].x, 3);
    EXPECT_EQ(points->points[1].y, 4);
    const TextFields& text = calls.at(copy, 1)->as.text;
    EXPECT_EQ(std::string(text.text, static_cast<size_t>(text.length)), "abc");
    EXPECT_EQ(calls.at(copy, 2)->as.fill.fillKind, 3);
    calls.free(&copy);
    EXPECT_TRUE(host.clean());
}

TEST(RecordLists, FreeingAListReleasesWhatItsRecordsOwn) {
    Host host;
    Calls calls(host);
    RenderServices* s = host.services();
    RecordList list = nullptr;
    DisplayRecord* polygon = calls.record(REC_POLYGON);
    polygon->as.polygon = s->newPointList(s, 3);
    calls.append(&list, polygon);
    calls.append(&list, calls.text("xy"));
    // Two records and their list, with one point list and one text between them. The single free
    // below must account for all of these.
    EXPECT_EQ(host.live(), (Counts{2, 1, 1, 1, 0}));
    calls.free(&list);
    RecordList none = nullptr;
    calls.free(&none);  // a null handle is accepted
    EXPECT_TRUE(host.clean());
}

TEST(Records, AreZeroFilledAndStampedWithSerialAndStyledSlice) {
    Host host;
    Calls calls(host);
    DisplayRecord* first = calls.record(REC_FILL);
    DisplayRecord* second = calls.record(REC_FILL);
    EXPECT_EQ(first->kind, REC_FILL);
    // Serials rise by one for each record, so they give the order in which records were made.
    EXPECT_EQ(serialOf(second), serialOf(first) + 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    // The first 16 bytes hold the kind and the host's stamp, which is the serial, pie and slice
    // read through host4. Everything from there on must be zero.
    for (size_t i = 16; i < sizeof(DisplayRecord); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    int32_t pie = 0, slice = 0;
    // host4 is raw storage, so the numbers are copied out instead of being read through a cast
    // pointer.
    std::memcpy(&pie, first->host4 + 4, 4);
    std::memcpy(&slice, first->host4 + 8, 4);
    // No style has been asked for yet, so the stamp names no slice.
    EXPECT_EQ(pie, -1);
    EXPECT_EQ(slice, -1);

    SliceStyle style{};
    ChartHost* h = host.chartHost();
    ASSERT_EQ(h->getSliceStyle(h, host.chart(), 2, 5, &style), 1);
    // Takes the pie and slice of the style request just made; the two records made earlier keep
    // their -1.
    DisplayRecord* styled = calls.record(REC_POLYGON);
    std::memcpy(&pie, styled->host4 + 4, 4);
    std::memcpy(&slice, styled->host4 + 8, 4);
    EXPECT_EQ(pie, 2);
    EXPECT_EQ(slice, 5);
    for (DisplayRecord* r : {first, second, styled}) calls.free(r);
    EXPECT_TRUE(host.clean());
}

TEST(Memory, AllocArrayRefusesAnOverflowingProductAndClearsWhatItGives) {
    Host host;
    RenderServices* s = host.services();
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits. An unchecked product would give a
    // tiny block for 65536 elements.
    EXPECT_EQ(s->allocArray(s, 0x10000u, 0x10000u), nullptr);
    EXPECT_EQ(s->allocArray(s, UINT32_MAX, 2), nullptr);
    EXPECT_EQ(s->allocArray(s, 2, UINT32_MAX), nullptr);
    void* none = s->allocArray(s, 0, 72);
    EXPECT_NE(none, nullptr) << "zero elements still get a block";
    // Nine elements of 8 bytes make the 72 bytes that the loop checks.
    auto* block = static_cast<unsigned char*>(s->allocArray(s, 9, 8));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 72; ++i) ASSERT_EQ(block[i], 0);
    void* raw = s->allocMemory(s, 0);
    EXPECT_NE(raw, nullptr);
    // The two empty requests count like the real one and must be freed. The three refused ones
    // left nothing behind.
    EXPECT_EQ(host.live().blocks, 3);
    s->freeMemory(s, none);
    s->freeMemory(s, block);
    s->freeMemory(s, raw);
    // Freeing null is accepted without a violation.
    s->freeMemory(s, nullptr);
    EXPECT_TRUE(host.clean());
}

TEST(Ledger, ALeakedRecordKeepsTheHostUnclean) {
    Host host;
    Calls calls(host);
    DisplayRecord* leaked = calls.record(REC_TEXT);
    EXPECT_FALSE(host.clean());
    EXPECT_EQ(host.live(), (Counts{1, 0, 0, 0, 0}));
    // A leak is not misuse: clean() fails on anything still live or on any violation, and here
    // only the first applies.
    EXPECT_TRUE(host.violations().empty());
    calls.free(leaked);
    EXPECT_TRUE(host.clean());
}

TEST(Ledger, MisuseIsRecordedAndRefused) {
    // The lambdas capture nothing, so they convert to plain function pointers, and each gets its
    // host through Calls.
    struct Case {
        const char* name;
        void (*misuse)(const Calls&);
    };
    const Case cases[] = {
        {"double free of a record",
         [](const Calls& c) {
             DisplayRecord* r = c.record(REC_END);
             c.free(r);
             // The record is passed by value, so r still holds the old address, and this second
             // free is the one violation.
             c.free(r);
         }},
        {"a foreign record",
         [](const Calls& c) {
             DisplayRecord stack{};
             // The host never made this record, so it must refuse it by its address and not try to
             // release stack memory.
             c.free(&stack);
         }},
        {"a record appended while in a list",
         [](const Calls& c) {
             RecordList one = nullptr, two = nullptr;
             DisplayRecord* r = c.record(REC_END);
             c.append(&one, r);
             // Refused because list one already owns the record. No second list is made, so
             // freeing one releases everything.
             EXPECT_FALSE(c.append(&two, r));
             EXPECT_EQ(two, nullptr);
             c.free(&one);
         }},
        {"a listed record freed on its own",
         [](const Calls& c) {
             RecordList list = nullptr;
             c.append(&list, c.record(REC_END));
             // Refused, so the record stays in the list and the next line can release both in the
             // normal way.
             c.free(c.at(list, 0));
             c.free(&list);
         }},
        {"a list freed twice",
         [](const Calls& c) {
             RecordList list = nullptr;
             c.append(&list, c.record(REC_END));
             // The copy is needed because free() nulls the handle it is given, and freeing a null
             // handle is allowed.
             RecordList stale = list;
             c.free(&list);
             c.free(&stale);
         }},
        {"a block freed twice",
         [](const Calls& c) {
             void* block = c.s->allocMemory(c.s, 4);
             c.s->freeMemory(c.s, block);
             c.s->freeMemory(c.s, block);
         }},
        {"a record freed as a block",
         [](const Calls& c) {
             DisplayRecord* r = c.record(REC_END);
             // The address is live, but as a record and not as a block. The refusal leaves it
             // alone, so it still needs its proper free below.
             c.s->freeMemory(c.s, r);
             c.free(r);
         }},
    };
    for (const Case& test : cases) {
        // A fresh host for each case keeps the violation count at exactly one per misuse.
        Host host;
        Calls calls(host);
        test.misuse(calls);
        EXPECT_EQ(host.violations().size(), 1u) << test.name;
        // Nothing is left over: the refused call neither released the wrong thing nor stopped the
        // proper frees from working.
        EXPECT_EQ(host.live(), Counts{}) << test.name;
        // With nothing live, the recorded violation alone is enough to make the host unclean, and
        // it stays on record.
        EXPECT_FALSE(host.clean()) << test.name;
    }
}

}  // namespace
