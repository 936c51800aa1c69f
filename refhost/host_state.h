// The reference host's inner state, shared by the files that implement its
// slots. Not part of the host's public interface.
#ifndef DORNA_REFHOST_HOST_STATE_H
#define DORNA_REFHOST_HOST_STATE_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "refhost/ref_host.h"

namespace refhost {

struct HostState;

// Allocations of the host's that failed for want of memory on this thread
// (a host serves from one thread: each Host compares against the count when
// it was made).
int64_t& memoryShortfalls() noexcept;
inline void noteMemoryShort() noexcept { ++memoryShortfalls(); }

// The tables handed to the plug-in, each followed by the way back to the
// state that answers them.
struct ServicesTable {
    RenderServices table;
    HostState* state;
};
struct CallbackTable {
    ChartHost table;
    HostState* state;
};
// What ChartDesc measureContext points at.
struct MeasureContext {
    HostState* state;
};

enum class ObjectType : uint8_t { block, record, list, pointList, plot };
const char* objectTypeName(ObjectType type);

// Eight bytes: the ledger keeps one for every object a chart ever makes.
// A hint to fetch memory about to be read; nothing where the compiler has none.
inline void prefetchMemory(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

struct ObjectInfo {
    ObjectInfo() = default;
    ObjectInfo(ObjectType objectType, uint32_t bytes, bool ownedByHost, bool listed)
        : type(objectType), hostOwned(ownedByHost), inList(listed), size(bytes) {}

    ObjectType type = ObjectType::block;
    bool hostOwned = false;  // the host's own rich text: not counted, not the plug-in's
    bool inList = false;     // records only
    bool released = false;   // kept by the ledger to name a second release
    uint32_t size = 0;       // bytes of blocks, records and plots
};

// What a RecordList handle points at. The nodes are RecordEntry themselves:
// hostWord0 the next node, hostWord1 the previous one.
struct ListHead {
    RecordEntry* first = nullptr;
    RecordEntry* last = nullptr;
    int64_t count = 0;
};
inline ListHead* headOf(RecordList list) { return reinterpret_cast<ListHead*>(list); }
inline RecordList handleOf(ListHead* head) { return reinterpret_cast<RecordList>(head); }
inline RecordEntry* nextOf(const RecordEntry* node) {
    return static_cast<RecordEntry*>(node->hostWord0);
}
inline RecordEntry* prevOf(const RecordEntry* node) {
    return static_cast<RecordEntry*>(node->hostWord1);
}

// Every object made through the services, live or freed, and the misuse seen.
// One flat table, addressed by the object's address and probed linearly: a
// chart of a million slices makes millions of objects, and a node and a
// bucket for each would cost several times the entry.
class Ledger {
public:
    // False when there is no room for it (memory ran short). The entries
    // find and expect point at last until the next add.
    bool add(const void* object, ObjectInfo info) noexcept;
    // The live object of that type, or null after recording why not.
    ObjectInfo* expect(const void* object, ObjectType type, const char* slot);
    ObjectInfo* find(const void* object);
    // Starts fetching the object's entry, changing nothing.
    void prefetch(const void* object) const;
    void remove(const void* object);  // a live object, now released
    void violation(std::string text) { violations_.push_back(std::move(text)); }

    Counts live() const { return counts_; }
    const std::vector<std::string>& violations() const { return violations_; }
    // Every live object, for the host's final clean-up: visited in place,
    // allocating nothing.
    template <class Visit>
    void forEachLive(Visit&& visit) const {
        for (const Entry& entry : entries_)
            if (entry.object != nullptr && !entry.info.released) visit(entry.object, entry.info);
    }

private:
    struct Entry {
        const void* object = nullptr;  // null: an empty slot
        ObjectInfo info;
    };
    void count(const ObjectInfo& info, int64_t delta);
    // The object's entry, or the empty slot where it would go.
    Entry& slotOf(const void* object);
    std::size_t homeOf(const void* object) const;
    void grow();
    // Entries stay once made (a released object's names its release), so
    // probing needs no markers for removal.
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
    Counts counts_;
    std::vector<std::string> violations_;
};

// Which calls are logged and which fail.
class CallControl {
public:
    void setPlan(FaultPlan plan);
    // Counts the call under the plan and tells whether it is to fail.
    bool shouldFail(Slot slot);
    int64_t counted() const { return counted_; }
    int64_t injected() const { return injected_; }

    void setLogging(bool callbacks, bool services) {
        logCallbacks_ = callbacks;
        logServices_ = services;
    }
    template <typename MakeLine>
    void logCallback(MakeLine&& make) {
        if (logCallbacks_) log_.push_back(make());
    }
    template <typename MakeLine>
    void logService(MakeLine&& make) {
        if (logServices_) log_.push_back(make());
    }
    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    FaultPlan plan_;
    int64_t counted_ = 0;
    int64_t injected_ = 0;
    bool logCallbacks_ = false;
    bool logServices_ = false;
    std::vector<std::string> log_;
};

// The chart description and the arrays it points at, built from the model.
struct ChartStore {
    ChartDesc chart{};
    std::vector<SeriesDesc> series;
    std::vector<std::vector<double>> values;
    std::vector<std::vector<int32_t>> orders;
};
void buildChartStore(const ChartModel& model, ChartStore& store);

// One slice of a pie as the plug-in computes it.
struct SliceShare {
    int32_t slice;  // category index, or -2 for the other slice
    double fraction;
};
std::vector<SliceShare> pieShares(const ChartDesc& chart, int32_t pie);

// The number format's 8 bytes: the style's index in the host's table, then
// the index of the (pie, slice) request it was filled for.
struct NumberFormatTable {
    std::vector<NumberStyle> styles;
    std::map<const Piece*, uint32_t> styleOfPiece;
    std::vector<std::pair<int32_t, int32_t>> requests;
    // The request index of each (pie, slice) of the model's chart, by pie
    // then slice + 2 (-2 the other slice, -1 the whole pie); kNoRequest
    // until asked. A table rather than a tree: a chart may have a million
    // slices. Pies and slices outside the model, and a chart too large for
    // a table, go in requestIndex.
    static constexpr uint32_t kNoRequest = UINT32_MAX;
    std::vector<std::vector<uint32_t>> requestOfSlice;
    std::size_t slicesAPie = 0;  // categories + 2; 0: no table
    std::map<std::pair<int32_t, int32_t>, uint32_t> requestIndex;

    // A pie's rounded percents for one style, in units of its last decimal,
    // as (slice, units) by ascending slice: as many as the pie has slices,
    // whatever the category count claims. Empty when the pie's shares
    // cannot be rounded together.
    struct PieRounding {
        std::vector<std::pair<int32_t, int64_t>> unitsBySlice;
    };
    std::map<std::pair<int32_t, const NumberStyle*>, PieRounding> roundings;
    static PieRounding roundPie(const NumberStyle& style, const ChartDesc& chart, int32_t pie);

    uint32_t requestFor(int32_t pie, int32_t slice);

    // Percent texts of one pie that add up to exactly 100 at the style's
    // decimals (largest remainders); the text for the slice, or false when
    // the slice is not one of the pie's or the pie's shares cannot be
    // rounded together. The pie is rounded once, when its first slice asks:
    // rounding it again for each slice would cost slices x slices.
    bool sumTo100Text(const NumberStyle& style, const ChartDesc& chart, int32_t pie, int32_t slice,
                      std::string* text);

    void build(const ChartModel& model);
    NumberFormat encode(const Piece& piece, int32_t pie, int32_t slice);
    // The style and the request, or false for bytes this host did not write.
    bool decode(const NumberFormat& format, const NumberStyle** style,
                std::pair<int32_t, int32_t>* request) const;
};

struct HostState {
    HostState(Host* owner, ChartModel chartModel);
    HostState(Host* owner, BorrowedModel borrowed);
    ~HostState();
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    void install();  // the tables, the description and the number formats
    static HostState* of(Host* host);
    static HostState& ofServices(RenderServices* services) {
        return *reinterpret_cast<ServicesTable*>(services)->state;
    }
    static HostState& ofCallbacks(ChartHost* host) {
        return *reinterpret_cast<CallbackTable*>(host)->state;
    }

    // Records, with their serial and the slice being styled.
    DisplayRecord* makeRecord(int32_t kind, bool hostOwned);
    void releaseRecord(DisplayRecord* record, const char* slot);
    DisplayRecord* copyRecord(const DisplayRecord* record);
    // Blocks and point lists, as the services make them.
    void* makeBlock(uint32_t bytes, bool cleared, bool hostOwned = false);
    // Returns released memory to the system, overwritten, only after a
    // while (so that a new object never takes the address of one just
    // released) or, under Release::atOnce, at once.
    void retire(void* object, size_t bytes);
    void releaseBlock(void* block, const char* slot);
    void setRelease(Release mode);
    PointList* makePointList(int32_t count);
    void releasePointList(PointList* list, const char* slot);
    // Lists.
    ListHead* makeList(bool hostOwned);
    void pushBack(ListHead* head, DisplayRecord* record);
    void pushFront(ListHead* head, DisplayRecord* record);
    void releaseList(ListHead* head);  // with its records
    void notePendingLength(const RecordList* handle, const ListHead* head);
    // A host-owned list of records for a piece of rich text.
    RecordList buildRichText(const RichText& text);

    Host* owner;
    std::optional<ChartModel> ownModel;  // none when the model is borrowed
    const ChartModel& model;
    ServicesTable services{};
    CallbackTable callbacks{};
    MeasureContext measureContext{};
    ChartStore store;
    Ledger ledger;
    CallControl calls;
    NumberFormatTable formats;
    std::unique_ptr<Measurer> measurer;
    double arcStepDegrees;
    uint32_t nextSerial = 1;
    int32_t stylingPie = -1;
    int32_t stylingSlice = -1;
    bool recordingArcs = false;
    std::vector<ArcRequest> arcRequests;
    std::map<PiePlot*, PlotMethods> plots;
    PiePlot* lastCreated = nullptr;
    int64_t peakQueue = 0;
    std::map<std::tuple<int32_t, int32_t, int32_t>, RecordList> richTexts;
    std::deque<void*> quarantine;
    Release releaseMode;
    int64_t shortfallsAtStart = memoryShortfalls();
};

struct Host::Impl : HostState {
    using HostState::HostState;
};

inline HostState* HostState::of(Host* host) { return host->impl_.get(); }

// A record's size in this host: its header and its kind's fields.
uint32_t recordBytes(int32_t kind);
// Releases a record taken out of a list being released.
void releaseListedRecord(HostState& state, DisplayRecord* record);

// Slot tables, filled by the files that implement them.
void installMemoryServices(RenderServices& table);
void installRecordServices(RenderServices& table);
void installListServices(RenderServices& table);
void installPointServices(RenderServices& table);
void installMeasuring(RenderServices& table);
void installChartCallbacks(ChartHost& table);

// The default arc density, in degrees per step.
constexpr double kDefaultArcStepDegrees = 2.0;
// Finer steps than this are taken as this, so that a full turn stays
// within 36001 points.
constexpr double kFinestArcStepDegrees = 0.01;

// The angles, in degrees, at which arcToPoints samples an arc; not valid
// for non-finite angles.
struct ArcSampling {
    bool valid = false;
    std::vector<double> angles;
};
ArcSampling sampleArc(double startDegrees, double endDegrees, double stepDegrees);
PlotPoint pointOnArc(int32_t centreX, int32_t centreY, int32_t radiusX, int32_t radiusY,
                     double degrees);

// The family name held in a font block (at most its storage, no terminator needed).
std::string fontFamily(const FontBlock& block);

// How many released objects wait before their memory goes back.
constexpr size_t kQuarantineLength = 256;

// Locale-free number text.
std::string shortestText(double value);
std::string integerText(int64_t value);

// Runs a slot's body; anything thrown becomes the slot's failure result.
template <typename Result, typename Body>
Result guarded(Result onFailure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        noteMemoryShort();
        return onFailure;
    } catch (...) {
        return onFailure;
    }
}
template <typename Body>
void guardedVoid(Body&& body) noexcept {
    try {
        body();
    } catch (const std::bad_alloc&) {
        noteMemoryShort();
    } catch (...) {
    }
}

}  // namespace refhost

#endif
