// The reference host: a real implementation of the services and callbacks a
// host gives the plug-in, answered from a chart model held in C++, with the
// accounting, call log and fault injection that tests need.
//
// Layout choices of this host (the plug-in leaves them to the host):
// - Plot object header (bytes 0 to 51): bytes 0..7 hold "REFHOST\0", the word
//   at 16 is the sort context (the Host), the rest is zero.
// - Records are allocated per kind, as large as the kind's fields, zero-filled
//   except the kind; header bytes 4..7 hold a serial number, 8..11 the pie
//   and 12..15 the slice that was being styled when the record was made
//   (-1 when none), so a host can tell which slice each record belongs to.
// - See the per-file comments for fills, fonts and number formats.
#ifndef DORNA_REFHOST_REF_HOST_H
#define DORNA_REFHOST_REF_HOST_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/chart_host.h"

namespace refhost {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A slice fill. kind follows the fill kinds of SliceStyle: 1 solid (colour1),
// 3 linear two-colour gradient, 6 radial two-colour gradient (6..28 are all
// two-colour kinds), 5 multi-stop linear gradient (stops). Gradient angle and
// outline live in the style's host bytes.
struct Fill {
    int32_t kind = FILL_SOLID;
    Rgba colour1{};
    Rgba colour2{};
    std::vector<Rgba> stops;
    int32_t gradientAngle = 0;  // degrees
    bool outline = false;
    Rgba outlineColour{};
    int32_t outlineWidth = 1;
};
SliceStyle encodeFill(const Fill& fill);
Fill decodeFill(const SliceStyle& style);

struct Font {
    std::string family = "DejaVu Sans";
    int32_t height = 12;  // logical units
    int32_t weight = 400;
    bool italic = false;
    Rgba colour{0, 0, 0, 255};
};
FontBlock encodeFont(const Font& font);
Font decodeFont(const FontBlock& block);

// How the host writes a number when a label asks for host formatting.
struct NumberStyle {
    int32_t decimals = -1;  // -1: up to six significant digits, no trailing zeros
    bool thousands = false; // group the integer part
    std::string thousandsSeparator = ",";
    std::string decimalPoint = ".";
    std::string prefix;
    std::string suffix;
    bool percent = false;   // the number times 100, followed by "%"
    bool sumTo100 = false;  // with percent: a pie's percent labels add up to exactly 100
};
// The host's formatting, as formatNumber applies it (no sumTo100 here).
std::string formatWithStyle(const NumberStyle& style, double number);

struct RichRun {
    std::optional<Font> font{};  // a REC_FONT before the text
    std::string text;
};
using RichText = std::vector<RichRun>;  // one ready-made piece

// One label piece (name, value or percent) as the host answers it.
struct Piece {
    bool shown = false;
    int32_t placement = LABEL_PLACEMENT_NONE;  // 4 outside, any other nonzero inside
    std::optional<Font> font{};                // hasFont
    std::optional<NumberStyle> hostFormat{};   // useHostFormat
    std::optional<RichText> richText{};        // hasRichText with a list
    bool richTextFlagOnly = false;             // hasRichText set, richText null
};
struct Labels {
    Piece name, value, percent;
};

struct Series {
    std::string name;
    std::vector<double> values;
    std::optional<std::vector<int32_t>> order{};  // default 0 .. n-1
    std::optional<double> total{};                // default: sum of values
    int32_t otherAfter = 0;
    std::optional<RichText> title{};              // default: the name, in titleFont
    std::optional<int32_t> explosionAllowance{};  // getExplosion(-1); default: largest slice explosion
};

struct ChartModel {
    int32_t chartKind = 0;  // CHART_KIND_3D for 3D
    int32_t elevation = 30;
    int32_t depthPercent = 20;
    int32_t holePercent = 0;
    int32_t firstSliceAngle = 0;
    int32_t sizeMode = SIZE_MODE_NONE;
    int32_t titleMode = 0;
    int32_t otherAfter = 0;
    std::vector<std::string> categories;  // categoryCount is their number
    std::vector<Series> series;
    std::vector<Fill> palette;            // by category index, cycled; a default when empty
    Fill otherFill;                       // the other slice's fill (asked under its slot)
    std::map<std::pair<int32_t, int32_t>, Fill> sliceFills;      // (pie, slice)
    std::map<std::pair<int32_t, int32_t>, int32_t> explosions;   // (pie, slice)
    Labels labels;                                               // every slice
    std::map<std::pair<int32_t, int32_t>, Labels> sliceLabels;   // (pie, slice); slice -2 = other
    Font titleFont;
    Rgba background{255, 255, 255, 255};
};

// Every slot the reference host implements, for counting, logging and faults.
enum class Slot {
    allocMemory, allocArray, freeMemory, newRecord, freeRecord, appendRecord,
    appendRecordList, recordAt, popRecord, copyRecordList, freeRecordList,
    newPointList, freePointList, arcToPoints, measureRecordList,
    createPlotObject, getSliceStyle, getNameLabel, getPercentLabel,
    getValueLabel, getExplosion, formatNumber, sortByKey
};
const char* slotName(Slot slot);
// Slots whose call can report failure (the others never fail).
bool canFail(Slot slot);
// Slots a plan naming them can make fail: the failable ones, and popRecord
// and recordAt, which a real host never fails on a non-empty list.
bool canBeTargeted(Slot slot);

// Which failable call fails: the nth (from 1) counted call, once or from then
// on; counted over every failable slot, or over one chosen slot.
struct FaultPlan {
    enum class Mode { none, once, from };
    Mode mode = Mode::none;
    int64_t n = 0;
    std::optional<Slot> slot;
    static FaultPlan none() { return {}; }
    static FaultPlan once(int64_t n, std::optional<Slot> slot = std::nullopt) {
        return {Mode::once, n, slot};
    }
    static FaultPlan from(int64_t n, std::optional<Slot> slot = std::nullopt) {
        return {Mode::from, n, slot};
    }
};

struct Counts {
    int64_t records = 0, lists = 0, pointLists = 0, blocks = 0, plots = 0;
    bool operator==(const Counts& o) const {
        return records == o.records && lists == o.lists && pointLists == o.pointLists &&
               blocks == o.blocks && plots == o.plots;
    }
};

// Measures a text frame: the frame's records in order, REC_TEXT_BEGIN first.
class Measurer {
public:
    virtual ~Measurer() = default;
    virtual bool measure(const std::vector<const DisplayRecord*>& frame, int32_t* width,
                         int32_t* height) = 0;
};
// Deterministic: a character is 6/10 of the current font height wide (at
// least 1), a line as high as its tallest font (10 without a font); REC_BREAK
// starts a new line.
std::unique_ptr<Measurer> makeFixedMeasurer();

class Host {
public:
    explicit Host(ChartModel model = {});
    ~Host();  // disposes plots still alive and the host's own rich-text lists
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    ChartHost* chartHost();
    RenderServices* services();
    ChartDesc* chart();               // the description; tests may poke raw fields
    SeriesDesc* seriesDesc(int32_t i);
    const ChartModel& model() const;

    void setMeasurer(std::unique_ptr<Measurer> measurer);
    // arcToPoints samples the sweep (end - start, plus 360 when end < start)
    // in equal steps of at most this many degrees, both ends included, each
    // point centre + (round(rx cos a), round(ry sin a)), rounding half away
    // from zero; a zero sweep gives one point. 0 restores the default
    // density, fine enough to look smooth at print size.
    void setArcStepDegrees(double degrees);

    // Accounting: live objects made through the services (plots: objects
    // made by createPlotObject and not yet disposed).
    Counts live() const;
    // Misuse seen: double frees, foreign pointers, records in two lists...
    const std::vector<std::string>& violations() const;
    bool clean() const;  // nothing live and no violation

    void setFaultPlan(FaultPlan plan);
    int64_t failableCalls() const;   // counted under the current plan
    int64_t faultsInjected() const;

    // Call log: one line per call, "getNameLabel(pie=0, slice=-1)".
    void setLogging(bool callbacks, bool services);
    const std::vector<std::string>& callLog() const;
    void clearLog();

    // Plot objects.
    PiePlot* lastCreatedObject() const;
    const PlotMethods* methodsOf(const PiePlot* plot) const;  // the copied table
    void disposePlot(PiePlot* plot);  // destroyPlot through the copied table, then frees it

    // A record pulled from the plug-in now belongs to the host.
    void releaseRecord(DisplayRecord* record);

    // Largest number of records the pending queue of any plot held.
    int64_t peakQueueLength() const;

private:
    friend struct HostState;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One line per record with every field the plug-in sets, in stable text:
//   END
//   FILL kind=1 c1=255,0,0,255 c2=0,0,0,0             (kind 5 adds: stops=2 1,2,3,4 5,6,7,8)
//   PIE centre=(200,150) start=(150,0) end=(0,150) r=150 mode=1 flags=0
//   POLYGON n=3 (0,0) (10,0) (10,10)
//   TEXT_BEGIN box=(left,top,right,bottom) mode=4 flag=1
//   FONT h=12 "DejaVu Sans" w=400
//   TEXT "12.5%" len=5                                (bytes outside 0x20..0x7e as \xNN)
//   BREAK
//   TEXT_END
//   KIND 99                                           (any other kind)
std::string printRecord(const DisplayRecord* record);

// The plug-in loaded at run time, as a host loads it.
class PluginLibrary {
public:
    // Default: the plug-in beside the running executable.
    explicit PluginLibrary(const std::string& path = defaultPath());
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    bool loaded() const;
    const std::string& error() const;
    CreatePiePlotFn createPiePlot() const;
    static std::string defaultPath();

private:
    void* handle_ = nullptr;
    CreatePiePlotFn create_ = nullptr;
    std::string error_;
};

struct RunOptions {
    PlotRect bounds{0, 0, 0, 0, 400, 300};
    bool print = true;           // keep the printed stream
    int32_t maxNullPulls = 64;   // consecutive failed pulls before giving up
    int64_t maxRecords = 10000000;
};
struct RunResult {
    bool created = false;
    int32_t status = -1;
    bool reachedEnd = false;
    int64_t records = 0;        // records pulled, REC_END excluded
    int64_t failedPulls = 0;
    std::vector<std::string> lines;  // printed records, REC_END excluded
};
// What a host does with a chart: create, set the bounds, pull to REC_END
// (retrying failed pulls), release each record, destroy and dispose. A failed
// creation's object is disposed of too.
RunResult runChart(Host& host, CreatePiePlotFn create, const RunOptions& options = {});

}  // namespace refhost

#endif
