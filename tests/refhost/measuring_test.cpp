// measureRecordList through the chart's measuring context.
#include <gtest/gtest.h>

#include <stdexcept>

#include "services_fixture.h"

namespace {

using refhost::Host;
using refhosttest::Calls;

class Measuring : public ::testing::Test {
protected:
    // A frame of records by kind; text records hold the given bytes.
    RecordList frame(const std::vector<std::pair<int32_t, std::string>>& records) {
        RecordList list = nullptr;
        for (const auto& r : records) {
            DisplayRecord* record = r.first == REC_TEXT ? calls.text(r.second) : calls.record(r.first);
            if (r.first == REC_FONT) record->as.font.height = std::stoi(r.second);
            calls.append(&list, record);
        }
        return list;
    }
    // The measured box (left, top, right, bottom), or nothing when refused.
    std::vector<int32_t> measure(RecordList list) {
        RenderServices* s = host.services();
        const int32_t ok = s->measureRecordList(host.chart()->measureContext, list, 0);
        std::vector<int32_t> box;
        if (ok) {
            const TextBeginFields& f = calls.at(list, 0)->as.frame;
            box = {f.left, f.top, f.right, f.bottom};
        }
        calls.free(&list);
        return box;
    }
    void TearDown() override { EXPECT_TRUE(host.clean()); }

    Host host;
    Calls calls{host};
};

TEST_F(Measuring, FixedMeasurerLinesAndWidths) {
    // 12-unit font: characters 7 wide, lines 12 high; the font carries over the break.
    EXPECT_EQ(measure(frame({{REC_TEXT_BEGIN, ""}, {REC_FONT, "12"}, {REC_TEXT, "abcd"}, {REC_BREAK, ""},
                             {REC_TEXT, "xy"}, {REC_TEXT_END, ""}})),
              (std::vector<int32_t>{0, 24, 28, 0}));
    // Without a font: 6 wide, 10 high; a two-byte character counts once.
    EXPECT_EQ(measure(frame({{REC_TEXT_BEGIN, ""}, {REC_TEXT, "ab\xc3\xa9"}, {REC_TEXT_END, ""}})),
              (std::vector<int32_t>{0, 10, 18, 0}));
    // A line is as high as its tallest font; a tiny font is still 1 wide.
    EXPECT_EQ(measure(frame({{REC_TEXT_BEGIN, ""}, {REC_FONT, "1"}, {REC_TEXT, "ab"}, {REC_FONT, "20"},
                             {REC_TEXT, "c"}, {REC_TEXT_END, ""}})),
              (std::vector<int32_t>{0, 20, 14, 0}));
}

TEST_F(Measuring, RefusesAListThatDoesNotOpenAFrame) {
    EXPECT_TRUE(measure(frame({{REC_TEXT, "a"}, {REC_TEXT_END, ""}})).empty());
    RenderServices* s = host.services();
    EXPECT_EQ(s->measureRecordList(host.chart()->measureContext, nullptr, 0), 0);
    EXPECT_EQ(s->measureRecordList(nullptr, nullptr, 0), 0);
}

TEST_F(Measuring, TheMeasurerIsPluggableAndCannotThrowThrough) {
    struct Fixed : refhost::Measurer {
        bool measure(const std::vector<const DisplayRecord*>& records, int32_t* w, int32_t* h) override {
            *w = static_cast<int32_t>(records.size());
            *h = 7;
            return true;
        }
    };
    struct Throwing : refhost::Measurer {
        bool measure(const std::vector<const DisplayRecord*>&, int32_t*, int32_t*) override {
            throw std::runtime_error("no font");
        }
    };
    host.setMeasurer(std::make_unique<Fixed>());
    EXPECT_EQ(measure(frame({{REC_TEXT_BEGIN, ""}, {REC_TEXT, "a"}, {REC_TEXT_END, ""}})),
              (std::vector<int32_t>{0, 7, 3, 0}));
    host.setMeasurer(std::make_unique<Throwing>());
    EXPECT_TRUE(measure(frame({{REC_TEXT_BEGIN, ""}, {REC_TEXT_END, ""}})).empty());
    host.setMeasurer(nullptr);  // back to the fixed measurer
    EXPECT_EQ(measure(frame({{REC_TEXT_BEGIN, ""}, {REC_TEXT_END, ""}})), (std::vector<int32_t>{0, 10, 0, 0}));
}

}  // namespace
