// The chart callbacks, answered from the chart model: the plot object,
// slice styles, label specs, explosions, number formatting and sorting.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// Both markers are negative so that they cannot be mistaken for a category index, which starts at
// 0.
constexpr int32_t kOtherSlice = -2;
constexpr int32_t kWholePie = -1;
// Exactly eight bytes with the closing zero included; createPlotObject copies all of them into the
// plot's header.
constexpr char kPlotMagic[8] = {'R', 'E', 'F', 'H', 'O', 'S', 'T', '\0'};

// Used when the model has no palette.
const Fill& builtInFill(int32_t slot) {
    // Static, so the references handed out stay valid after the return.
    static const Fill palette[] = {
        Fill{FILL_SOLID, {79, 129, 189, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {192, 80, 77, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {155, 187, 89, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {128, 100, 162, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {75, 172, 198, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {247, 150, 70, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {44, 77, 117, 255}, {}, {}, 0, false, {}, 1},
        Fill{FILL_SOLID, {119, 44, 42, 255}, {}, {}, 0, false, {}, 1},
    };
    constexpr int32_t size = sizeof palette / sizeof palette[0];
    // The second modulo brings negative slots into range: with 8 colours, slot -2 gives -2, then
    // 6, and slot 9 gives 1.
    return palette[((slot % size) + size) % size];
}

// Gives the callbacks' log entries one form; a title request for the first pie ends in (pie=0,
// slice=-1).
std::string pieSlice(int32_t pie, int32_t slice) {
    return "(pie=" + integerText(pie) + ", slice=" + integerText(slice) + ")";
}

// Compares addresses, not contents: a copy of the description counts as foreign. The violation is
// only recorded, and the callback goes on to answer from the host's own model.
void checkChart(HostState& state, const ChartDesc* chart, const char* slot) {
    if (chart != &state.store.chart)
        state.ledger.violation(std::string(slot) + ": not the host's chart description");
}

// Tells whether a slot holds the gathered rest. The slots before position grouping in the sort
// order are shown, and the one at that position takes the other slice, as in buildSlices. With
// grouping 3 and order 4, 0, 2, 1, 3 the place is slot 1. A negative grouping or a missing order
// array means there is no such place.
bool isOtherSlicePlace(const ChartDesc& chart, int32_t pie, int32_t slice) {
    const int32_t grouping = groupingCount(chart, pie);
    if (grouping < 0 || pie < 0 || pie >= chart.seriesCount || chart.series == nullptr) return false;
    const int32_t* order = chart.series[pie].order;
    return order != nullptr && order[grouping] == slice;
}

// The first match wins: a fill set for this very slice, the fill of the other slice, the model's
// palette, then the built-in one. An explicit fill thus also overrides the colour of the other
// slice.
Fill fillFor(const HostState& state, int32_t pie, int32_t slice) {
    const ChartModel& model = state.model;
    const auto own = model.sliceFills.find({pie, slice});
    if (own != model.sliceFills.end()) return own->second;
    if (isOtherSlicePlace(state.store.chart, pie, slice)) return model.otherFill;
    if (!model.palette.empty()) {
        const auto size = static_cast<int64_t>(model.palette.size());
        // Wraps as builtInFill does, in 64 bits so that the signed slice and the palette size mix
        // without conversion trouble. Five colours and slice 7 give entry 2.
        return model.palette[static_cast<size_t>(((slice % size) + size) % size)];
    }
    return builtInFill(slice);
}

PiePlot* DORNA_CALL createPlotObject(ChartHost* self, const PlotMethods* methods, PlotRect* bounds,
                                     int32_t size) {
    return guarded<PiePlot*>(nullptr, [&]() -> PiePlot* {
        HostState& state = HostState::ofCallbacks(self);
        state.calls.logCallback([&] { return "createPlotObject(size=" + integerText(size) + ")"; });
        state.lastCreated = nullptr;
        if (state.calls.shouldFail(Slot::createPlotObject)) return nullptr;
        if (size < static_cast<int32_t>(sizeof(PiePlot))) {
            state.ledger.violation("createPlotObject: size " + integerText(size) + " below the plot object");
            return nullptr;
        }
        if (methods == nullptr) {
            state.ledger.violation("createPlotObject: no methods table");
            return nullptr;
        }
        if (bounds != &state.store.chart.bounds)
            state.ledger.violation("createPlotObject: bounds are not the chart's");
        auto* plot = static_cast<PiePlot*>(std::calloc(static_cast<size_t>(size), 1));
        if (plot == nullptr) {
            noteMemoryShort();
            return nullptr;
        }
        std::memcpy(plot->hostHeader, kPlotMagic, sizeof kPlotMagic);
        plot->sortContext = state.owner;
        if (!state.ledger.add(plot, {ObjectType::plot, static_cast<uint32_t>(size), false, false})) {
            noteMemoryShort();
            std::free(plot);
            return nullptr;
        }
        state.plots[plot] = *methods;  // the table lives only for this call
        state.lastCreated = plot;
        return plot;
    });
}

int32_t DORNA_CALL getSliceStyle(ChartHost* self, ChartDesc* chart, int32_t pie, int32_t slice,
                                 SliceStyle* out) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = HostState::ofCallbacks(self);
        // Noted before the fault check, so the pair names the slice last asked about even when the
        // call fails.
        state.stylingPie = pie;
        state.stylingSlice = slice;
        state.calls.logCallback([&] { return "getSliceStyle" + pieSlice(pie, slice); });
        if (state.calls.shouldFail(Slot::getSliceStyle)) return 0;
        checkChart(state, chart, "getSliceStyle");
        if (out == nullptr) {
            state.ledger.violation("getSliceStyle: no style to fill");
            return 0;
        }
        *out = encodeFill(fillFor(state, pie, slice));
        return 1;
    });
}

// The value is part of the key in richTextFor. Titles need their own kind although they are
// requested through getNameLabel.
enum class PieceKind : int32_t { name = 0, value = 1, percent = 2, title = 3 };

// The host's own list for a piece, built once and kept until the host dies.
RecordList richTextFor(HostState& state, PieceKind kind, int32_t pie, int32_t slice,
                       const RichText& text) {
    // The text is not part of the key: once a list is stored for a kind, pie and slice, later
    // calls get it back whatever text they pass.
    const auto key = std::make_tuple(static_cast<int32_t>(kind), pie, slice);
    const auto known = state.richTexts.find(key);
    if (known != state.richTexts.end()) return known->second;
    RecordList list = state.buildRichText(text);
    state.richTexts[key] = list;
    return list;
}

// An index without a category gives an empty name, which fillPiece turns into a label without rich
// text.
std::string categoryName(const ChartModel& model, int32_t slice) {
    if (slice == kOtherSlice) return "Other";
    if (slice < 0 || static_cast<size_t>(slice) >= model.categories.size()) return "";
    return model.categories[static_cast<size_t>(slice)];
}

// A non-empty title wins over the series name, and the name is set in the title font. With no
// title and the name Sales, the list is built from the single run Sales. If neither exists, or the
// pie is out of range, the title is marked as not shown.
void fillTitle(HostState& state, int32_t pie, LabelSpec* out) {
    const ChartModel& model = state.model;
    RichText text;
    if (pie >= 0 && static_cast<size_t>(pie) < model.series.size()) {
        const Series& series = model.series[static_cast<size_t>(pie)];
        if (series.title && !series.title->empty()) text = *series.title;
        else if (!series.name.empty()) text = {RichRun{model.titleFont, series.name}};
    }
    const RecordList list = text.empty() ? nullptr : richTextFor(state, PieceKind::title, pie, kWholePie, text);
    // A default piece supplies the number format, so the field still holds an encoded format
    // although a title shows no number.
    const Piece untitled;
    out->placement = LABEL_PLACEMENT_NONE;
    out->shown = list ? 1 : 0;
    out->font = encodeFont(model.titleFont);
    out->hasFont = 1;
    out->numberFormat = state.formats.encode(untitled, pie, kWholePie);
    out->useHostFormat = 0;
    out->richText = list;
    out->hasRichText = list ? 1 : 0;
}

// Fills the fields taken from the piece first and decides about rich text last. The early returns
// below therefore leave a complete spec whose list is null.
void fillPiece(HostState& state, PieceKind kind, int32_t pie, int32_t slice, LabelSpec* out) {
    const ChartModel& model = state.model;
    const Labels& labels = labelsOf(model, pie, slice);
    const Piece& piece = kind == PieceKind::name    ? labels.name
                         : kind == PieceKind::value ? labels.value
                                                    : labels.percent;
    out->placement = piece.placement;
    out->shown = piece.shown ? 1 : 0;
    out->font = encodeFont(piece.font.value_or(Font{}));
    out->hasFont = piece.font ? 1 : 0;
    // The pie and slice travel inside the format; formatNumber gets no other word of which slice
    // it is formatting.
    out->numberFormat = state.formats.encode(piece, pie, slice);
    out->useHostFormat = piece.hostFormat ? 1 : 0;
    out->richText = nullptr;
    out->hasRichText = 0;
    // Produces the odd case of a raised flag with a null list, which a plug-in must tell apart
    // from real rich text.
    if (piece.richTextFlagOnly) {
        out->hasRichText = 1;
        return;
    }
    // Never drawn, so no list kept for it: a million unlabelled slices
    // would otherwise keep a million names.
    if (!piece.shown || piece.placement == LABEL_PLACEMENT_NONE) return;
    RichText text;
    // A rich text that is set but empty does not fall back to the category name: the label simply
    // gets no list. Value and percent pieces without rich text get none either.
    if (piece.richText) text = *piece.richText;
    else if (kind == PieceKind::name) {
        const std::string name = categoryName(model, slice);
        if (!name.empty()) text = {RichRun{piece.font, name}};
    }
    if (text.empty()) return;
    out->richText = richTextFor(state, kind, pie, slice, text);
    out->hasRichText = out->richText ? 1 : 0;
}

// Shared body of the three label callbacks; slot selects the log name and fault count, kind the
// piece. A failed call returns before the memset, so the caller's spec is left untouched.
int32_t answerLabel(ChartHost* self, Slot slot, PieceKind kind, ChartDesc* chart, int32_t pie,
                    int32_t slice, LabelSpec* out) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = HostState::ofCallbacks(self);
        state.stylingPie = pie;
        state.stylingSlice = slice;
        state.calls.logCallback([&] { return slotName(slot) + pieSlice(pie, slice); });
        if (state.calls.shouldFail(slot)) return 0;
        checkChart(state, chart, slotName(slot));
        if (out == nullptr) {
            state.ledger.violation(std::string(slotName(slot)) + ": no label spec to fill");
            return 0;
        }
        std::memset(out, 0, sizeof *out);
        // Only a name request for the whole pie means the title. A value or percent request with
        // slice -1 goes to fillPiece and gets the labels labelsOf finds for it.
        if (kind == PieceKind::name && slice == kWholePie) fillTitle(state, pie, out);
        else fillPiece(state, kind, pie, slice, out);
        return 1;
    });
}

int32_t DORNA_CALL getNameLabel(ChartHost* self, ChartDesc* chart, int32_t pie, int32_t slice,
                                LabelSpec* out) {
    return answerLabel(self, Slot::getNameLabel, PieceKind::name, chart, pie, slice, out);
}
int32_t DORNA_CALL getValueLabel(ChartHost* self, ChartDesc* chart, int32_t pie, int32_t slice,
                                 LabelSpec* out) {
    return answerLabel(self, Slot::getValueLabel, PieceKind::value, chart, pie, slice, out);
}
int32_t DORNA_CALL getPercentLabel(ChartHost* self, ChartDesc* chart, int32_t pie, int32_t slice,
                                   LabelSpec* out) {
    return answerLabel(self, Slot::getPercentLabel, PieceKind::percent, chart, pie, slice, out);
}

// For one slice, its own entry or 0. For the whole pie, the series' allowance if set, even when a
// slice exceeds it, else the pie's largest entry.
int32_t explosionOf(const HostState& state, int32_t pie, int32_t slice) {
    const ChartModel& model = state.model;
    if (slice != kWholePie) {
        const auto own = model.explosions.find({pie, slice});
        return own == model.explosions.end() ? 0 : own->second;
    }
    if (pie >= 0 && static_cast<size_t>(pie) < model.series.size()) {
        const Series& series = model.series[static_cast<size_t>(pie)];
        if (series.explosionAllowance) return *series.explosionAllowance;
    }
    // Only the pie's own entries: the layout asks once per pie, so scanning
    // every pie's would cost pies x slices.
    int32_t largest = 0;
    // The map is ordered by pie, then slice, so the smallest possible slice number finds the pie's
    // first entry. With (0,2)=10, (1,0)=5, (1,3)=20 and (2,1)=30, pie 1 scans two entries and
    // gives 20. Negative entries never lower the result below 0.
    const auto first = model.explosions.lower_bound({pie, std::numeric_limits<int32_t>::min()});
    for (auto entry = first; entry != model.explosions.end() && entry->first.first == pie; ++entry)
        largest = std::max(largest, entry->second);
    return largest;
}

int32_t DORNA_CALL getExplosion(ChartHost* self, ChartDesc* chart, int32_t pie, int32_t slice) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = HostState::ofCallbacks(self);
        state.calls.logCallback([&] { return "getExplosion" + pieSlice(pie, slice); });
        checkChart(state, chart, "getExplosion");
        return explosionOf(state, pie, slice);
    });
}

int32_t DORNA_CALL formatNumber(ChartHost* self, const NumberFormat* format, double number,
                                char* buffer, int32_t capacity) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = HostState::ofCallbacks(self);
        state.calls.logCallback([&] { return "formatNumber(number=" + shortestText(number) + ")"; });
        if (state.calls.shouldFail(Slot::formatNumber)) return 0;
        if (format == nullptr || buffer == nullptr) {
            state.ledger.violation("formatNumber: no format or no buffer");
            return 0;
        }
        if (capacity < 1) return 0;
        const NumberStyle* style = nullptr;
        std::pair<int32_t, int32_t> request;
        if (!state.formats.decode(*format, &style, &request)) {
            state.ledger.violation("formatNumber: a number format this host did not fill");
            return 0;
        }
        std::string text;
        const bool summed = style->percent && style->sumTo100 &&
                            state.formats.sumTo100Text(*style, state.store.chart, request.first, request.second, &text);
        if (!summed) text = formatWithStyle(*style, number);
        // A text that does not fit is refused rather than cut short.
        if (text.empty() || text.size() > static_cast<size_t>(capacity)) return 0;
        std::memcpy(buffer, text.data(), text.size());
        return static_cast<int32_t>(text.size());
    });
}

// Sorts the indices by ascending key and leaves the keys in place. Keys 3, NaN, 1 with indices 0,
// 1, 2 give 2, 0, 1. Equal keys keep their given order because the sort is stable.
void DORNA_CALL sortByKey(void* sortContext, const double* keys, int32_t* indices, int32_t count) {
    guardedVoid([&] {
        if (sortContext != nullptr) {
            HostState* state = HostState::of(static_cast<Host*>(sortContext));
            state->calls.logCallback([&] { return "sortByKey(count=" + integerText(count) + ")"; });
        }
        if (count <= 0 || keys == nullptr || indices == nullptr) return;
        // An index outside the keys sorts last, with the NaN keys.
        auto keyOf = [&](int32_t index) {
            return index >= 0 && index < count ? keys[index] : std::nan("");
        };
        std::stable_sort(indices, indices + count, [&](int32_t a, int32_t b) {
            const double ka = keyOf(a), kb = keyOf(b);
            // NaN compares false with everything, which would break the strict ordering
            // std::stable_sort requires. Here a NaN is never less than another key and each number
            // is less than NaN.
            if (std::isnan(ka)) return false;
            if (std::isnan(kb)) return true;
            return ka < kb;
        });
    });
}

}  // namespace

RecordList HostState::buildRichText(const RichText& text) {
    ListHead* head = makeList(true);
    try {
        for (const RichRun& run : text) {
            if (run.font) {
                DisplayRecord* font = makeRecord(REC_FONT, true);
                if (font == nullptr) throw std::bad_alloc();
                pushBack(head, font);
                font->as.font = encodeFont(*run.font);
            }
            if (run.text.empty()) continue;
            DisplayRecord* record = makeRecord(REC_TEXT, true);
            if (record == nullptr) throw std::bad_alloc();
            pushBack(head, record);
            void* bytes = makeBlock(static_cast<uint32_t>(run.text.size()), false, true);
            if (bytes == nullptr) throw std::bad_alloc();
            std::memcpy(bytes, run.text.data(), run.text.size());
            record->as.text.text = static_cast<char*>(bytes);
            record->as.text.length = static_cast<int32_t>(run.text.size());
        }
    } catch (...) {
        noteMemoryShort();
        releaseList(head);
        return nullptr;
    }
    if (head->count == 0) {
        releaseList(head);
        return nullptr;
    }
    return handleOf(head);
}

// Sets only the chart slots; the table's remaining entries keep what they hold.
void installChartCallbacks(ChartHost& table) {
    table.createPlotObject = createPlotObject;
    table.getSliceStyle = getSliceStyle;
    table.getNameLabel = getNameLabel;
    table.getPercentLabel = getPercentLabel;
    table.getValueLabel = getValueLabel;
    table.getExplosion = getExplosion;
    table.formatNumber = formatNumber;
    table.sortByKey = sortByKey;
}

// Answers through the same lookup as getSliceStyle, but adds no log entry and does not count
// towards the fault plan.
Fill Host::sliceFill(int32_t pie, int32_t slice) const { return fillFor(*impl_, pie, slice); }

// Looks for labels from the most specific source to the most general: the slice's own entry, the
// shared variant its index selects, then the chart-wide labels. The result refers into the model,
// so it must not outlive it.
const Labels& labelsOf(const ChartModel& model, int32_t pie, int32_t slice) {
    const auto own = model.sliceLabels.find({pie, slice});
    if (own != model.sliceLabels.end()) return own->second;
    if (pie >= 0 && slice >= 0 && std::size_t(pie) < model.variantOfSlice.size()) {
        // Tables may be shorter than the chart: a slice past the end, or index 5 with two
        // variants, falls back to the chart-wide labels.
        const std::vector<uint32_t>& variants = model.variantOfSlice[std::size_t(pie)];
        if (std::size_t(slice) < variants.size() && variants[std::size_t(slice)] < model.labelVariants.size())
            return model.labelVariants[variants[std::size_t(slice)]];
    }
    return model.labels;
}

const Labels& Host::sliceLabels(int32_t pie, int32_t slice) const {
    return labelsOf(impl_->model, pie, slice);
}

int32_t Host::explosion(int32_t pie, int32_t slice) const { return explosionOf(*impl_, pie, slice); }

}  // namespace refhost
