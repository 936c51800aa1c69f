#include "model/label_text.h"

#include <cstring>

#include "model/label_frame.h"
#include "model/number_text.h"
#include "core/owned.h"

namespace dorna {

namespace {

// The text of a piece is made here first; formatNumber is told this capacity.
constexpr int32_t kWorkBufferSize = 80;

bool isShown(const LabelSpec* spec) {
    return spec->shown != 0 && spec->placement != LABEL_PLACEMENT_NONE;
}

bool hasReadyMadePiece(const LabelSpec* spec) {
    return spec->hasRichText != 0 && spec->richText != nullptr;
}

RecordList* targetList(const LabelSpec* spec, SliceInfo* slice) {
    return spec->placement == LABEL_PLACEMENT_OUTSIDE ? &slice->outsideList : &slice->insideList;
}

// The piece's text in the work buffer: the host's formatting or "%g". The
// length, or 0 on failure (including a host that claims more than it was
// given room for).
int32_t writePieceText(PiePlot* plot, const LabelSpec* spec, double number,
                       int32_t percentFlag, char* buffer) {
    if (spec->useHostFormat == 0) {
        return writeNumberText(number, percentFlag, buffer, kWorkBufferSize);
    }
    ChartHost* host = plot->host;
    const int32_t length =
        host->formatNumber(host, &spec->numberFormat, number, buffer, kWorkBufferSize);
    if (length < 1 || length > kWorkBufferSize) return 0;
    return length;
}

bool appendFont(const Services& services, RecordList* piece, const FontBlock* font) {
    OwnedRecord record(services.table(), services.newRecord(REC_FONT));
    if (!record) return false;
    std::memcpy(&record->as.font, font, sizeof(FontBlock));
    if (!services.appendRecord(piece, record.get(), kAtEnd)) return false;
    record.release();
    return true;
}

bool appendText(const Services& services, RecordList* piece, const char* text,
                int32_t length) {
    OwnedRecord record(services.table(), services.newRecord(REC_TEXT));
    if (!record) return false;
    // The record owns its bytes from here on: freeing it releases them.
    char* bytes = static_cast<char*>(services.allocMemory(static_cast<uint32_t>(length)));
    if (bytes == nullptr) return false;
    std::memcpy(bytes, text, static_cast<size_t>(length));
    record->as.text.text = bytes;
    record->as.text.length = length;
    if (!services.appendRecord(piece, record.get(), kAtEnd)) return false;
    record.release();
    return true;
}

// Puts a REC_BREAK in front of the piece when the target already holds a
// piece, then moves the piece to the end of the target. On failure the
// caller's guard releases the piece.
bool attachPiece(const Services& services, OwnedList& piece, RecordList* target) {
    if (*target != nullptr) {
        OwnedRecord separator(services.table(), services.newRecord(REC_BREAK));
        if (!separator) return false;
        if (!services.appendRecord(piece.address(), separator.get(), kAtFront)) return false;
        separator.release();
    }
    if (!services.appendRecordList(target, piece.get())) return false;
    piece.release();
    return true;
}

int32_t appendReadyMadePiece(const Services& services, const LabelSpec* spec,
                             RecordList* target) {
    const RecordList copy = services.copyRecordList(spec->richText);
    if (copy == nullptr) return 0;
    OwnedList piece(services.table(), copy);
    return attachPiece(services, piece, target) ? 1 : 0;
}

int32_t appendTextPiece(PiePlot* plot, const LabelSpec* spec, double number,
                        int32_t percentFlag, RecordList* target) {
    char buffer[kWorkBufferSize];
    const int32_t length = writePieceText(plot, spec, number, percentFlag, buffer);
    if (length == 0) return 0;

    const Services services(plot);
    OwnedList piece(services.table(), nullptr);
    if (spec->hasFont != 0 && !appendFont(services, piece.address(), &spec->font)) return 0;
    if (!appendText(services, piece.address(), buffer, length)) return 0;
    return attachPiece(services, piece, target) ? 1 : 0;
}

using LabelCall = int32_t(DORNA_CALL*)(ChartHost*, ChartDesc*, int32_t, int32_t, LabelSpec*);

int32_t addPiece(PiePlot* plot, LabelCall call, int32_t pieIndex, SliceInfo* slice,
                 LabelSpec* spec, double number, int32_t percentFlag) {
    if (call(plot->host, plot->chart, pieIndex, slice->categoryId, spec) == 0) return 0;
    return appendLabelPart(plot, spec, slice, number, percentFlag);
}

}  // namespace

int32_t appendLabelPart(PiePlot* plot, const LabelSpec* spec, SliceInfo* slice,
                        double number, int32_t percentFlag) {
    if (!isShown(spec)) return 1;
    RecordList* target = targetList(spec, slice);
    if (hasReadyMadePiece(spec)) return appendReadyMadePiece(Services(plot), spec, target);
    return appendTextPiece(plot, spec, number, percentFlag, target);
}

int32_t buildSliceLabels(PiePlot* plot, int32_t pieIndex, SliceInfo* slice) {
    const ChartHost* host = plot->host;
    // One work record for the three calls: each callback sets what is read.
    LabelSpec spec{};
    if (!addPiece(plot, host->getNameLabel, pieIndex, slice, &spec, 0.0, 0)) return 0;
    if (!addPiece(plot, host->getValueLabel, pieIndex, slice, &spec, slice->value, 0)) return 0;
    if (!addPiece(plot, host->getPercentLabel, pieIndex, slice, &spec, slice->fraction, 1)) {
        return 0;
    }
    if (slice->insideList != nullptr &&
        !frameLabel(plot, &slice->insideList, &slice->insideW, &slice->insideH)) {
        return 0;
    }
    if (slice->outsideList != nullptr &&
        !frameLabel(plot, &slice->outsideList, &slice->outsideW, &slice->outsideH)) {
        return 0;
    }
    return 1;
}

}  // namespace dorna
