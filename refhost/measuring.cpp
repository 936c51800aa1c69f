// Measuring text frames: measureRecordList and the deterministic measurer.
#include <algorithm>
#include <limits>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// Works out how large a text frame is and stores the box in the frame's own opening record.
// measureRecordList checks the list, copies its record pointers into a vector in list order and
// passes that to the Measurer held by the host state. FixedMeasurer, the one made here, uses plain
// arithmetic on font heights and character counts, so the same records give the same size on every
// platform. The list must open with a REC_TEXT_BEGIN record, because the result is written there.
constexpr int32_t kHeightWithoutFont = 10;
constexpr int64_t kMaxExtent = std::numeric_limits<int32_t>::max();

// Characters of UTF-8 text: every byte that does not continue a sequence.
int64_t characterCount(const TextFields& text) {
    if (text.text == nullptr || text.length <= 0) return 0;
    int64_t count = 0;
    // A lead byte counts and its continuation bytes do not: the two bytes C3 A9 give one
    // character, since A9 & C0 is 80.
    for (int32_t i = 0; i < text.length; ++i)
        if ((static_cast<unsigned char>(text.text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

class FixedMeasurer : public Measurer {
public:
    bool measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                 int32_t* height) override {
        int64_t fontHeight = -1;  // no font yet
        int64_t widest = 0, total = 0;
        int64_t lineWidth = 0, lineTallest = -1;
        // Closes the current line. A line with neither font nor text takes the current font's
        // height, so font 20 followed by two breaks gives three lines and a total of 60. The cap
        // keeps the later cast to int32_t in range.
        auto endLine = [&] {
            widest = std::max(widest, lineWidth);
            total = std::min(total + (lineTallest >= 0 ? lineTallest : heightOf(fontHeight)), kMaxExtent);
            lineWidth = 0;
            lineTallest = -1;
        };
        for (const DisplayRecord* record : frame) {
            switch (record->kind) {
                case REC_FONT:
                    // A negative height becomes 0, because a negative fontHeight means that no
                    // font has been seen.
                    fontHeight = std::max<int64_t>(record->as.font.height, 0);
                    // The font record itself raises the line, even if no text follows it there.
                    lineTallest = std::max(lineTallest, fontHeight);
                    break;
                case REC_TEXT:
                    lineTallest = std::max(lineTallest, heightOf(fontHeight));
                    lineWidth += characterCount(record->as.text) * charWidth(fontHeight);
                    lineWidth = std::min(lineWidth, kMaxExtent);
                    break;
                case REC_BREAK:
                    endLine();
                    break;
                default:
                    break;
            }
        }
        // The last line has no break after it, so it is closed here. A frame without records
        // therefore measures 0 by 10.
        endLine();
        *width = static_cast<int32_t>(widest);
        *height = static_cast<int32_t>(total);
        return true;
    }

private:
    static int64_t heightOf(int64_t fontHeight) {
        return fontHeight < 0 ? kHeightWithoutFont : fontHeight;
    }
    static int64_t charWidth(int64_t fontHeight) {
        // Six tenths of the height, rounded down but at least 1: height 16 gives 9, and height 1
        // gives 1 instead of 0.
        return std::max<int64_t>(heightOf(fontHeight) * 6 / 10, 1);
    }
};

// The size a record needs before its frame fields may be written.
constexpr size_t kFrameEnd = offsetof(DisplayRecord, as.frame) + sizeof(TextBeginFields);

int32_t DORNA_CALL measureRecordList(void* measureContext, RecordList list, int32_t reserved) {
    (void)reserved;
    if (measureContext == nullptr) return 0;
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = *static_cast<MeasureContext*>(measureContext)->state;
        state.calls.logService([&] {
            const ObjectInfo* info = state.ledger.find(list);
            if (info == nullptr || info->type != ObjectType::list) return std::string("measureRecordList(?)");
            return "measureRecordList(count=" + integerText(headOf(list)->count) + ")";
        });
        if (state.calls.shouldFail(Slot::measureRecordList)) return 0;
        if (list == nullptr) return 0;
        if (state.ledger.expect(list, ObjectType::list, "measureRecordList") == nullptr) return 0;
        const ListHead* head = headOf(list);
        // The first node is read without a test, so a list must hold at least one record.
        DisplayRecord* begin = head->first->record;
        const ObjectInfo* info = state.ledger.find(begin);
        if (begin->kind != REC_TEXT_BEGIN) return 0;
        if (info == nullptr || info->size < kFrameEnd) {
            state.ledger.violation("measureRecordList: frame record too small for its box");
            return 0;
        }
        std::vector<const DisplayRecord*> frame;
        frame.reserve(static_cast<size_t>(head->count));
        for (const RecordEntry* node = head->first; node; node = nextOf(node))
            frame.push_back(node->record);
        int32_t width = 0, height = 0;
        if (!state.measurer || !state.measurer->measure(frame, &width, &height)) return 0;
        // The box stands on the origin with top above bottom. It is written only after the
        // measurer has succeeded, so a failure leaves the old values.
        begin->as.frame.left = 0;
        begin->as.frame.bottom = 0;
        begin->as.frame.right = width;
        begin->as.frame.top = height;
        return 1;
    });
}

}  // namespace

std::unique_ptr<Measurer> makeFixedMeasurer() { return std::make_unique<FixedMeasurer>(); }

void installMeasuring(RenderServices& table) { table.measureRecordList = measureRecordList; }

}  // namespace refhost
