// The reference host: a real implementation of the services and callbacks a
// host gives the plug-in, answered from a chart model held in C++, with the
// accounting, call log and fault injection that tests need.
//
// Layout choices of this host (the plug-in leaves them to the host):
// - Plot object header (bytes 0 to 51): bytes 0..7 hold "REFHOST\0", the word
//   at 16 is the sort context (the Host), the rest is zero. createPlotObject
//   refuses sizes below sizeof(PiePlot) and zero-fills the whole object.
// - Records are allocated per kind, as large as the kind's fields
//   (offsetof(DisplayRecord, as) plus the kind's member of the union; kinds
//   without fields and unknown kinds get the 16-byte header only),
//   zero-filled except the kind; header bytes 4..7 hold a serial number,
//   8..11 the pie and 12..15 the slice of the most recent getSliceStyle or
//   label callback (-1 before any), so a host can tell which slice each
//   record belongs to. A copy (copyRecordList) gets a new serial and keeps
//   the original's pie and slice; it owns copies of the point list and text.
// - A RecordList handle points at a head (first, last, count); the entries
//   recordAt returns are the list's nodes: hostWord0 the next node, hostWord1
//   the previous one. Appending at either end, popping and splicing are O(1).
// - allocMemory fills its blocks with 0xCD; allocArray clears them. Both
//   give a distinct block for 0 bytes. Released memory is overwritten with
//   0xDD and held back for the next 256 releases, so that no new object
//   takes an address just released; under Release::atOnce it goes back to
//   the system at once, so that AddressSanitizer sees any later use of it.
// - The chart description's bounds start as 400 x 300 at (0, 0); every
//   series array holds at least one entry per category (missing values are
//   0; a short order is completed with the missing categories, ascending).
// - Rich text the host answers (category names, titles, Piece.richText) is
//   built by the host, kept until the Host dies and not counted as live.
// - Misuse (double free, foreign pointer, a record appended while in a
//   list, freeing a listed record or the host's own rich text...) is
//   recorded as a violation and the call refused or ignored.
// - A Host still holding plots destroys them when it dies: it must die
//   before the PluginLibrary that made them.
// - See codecs.cpp for the host bytes of fills and fonts. A NumberFormat
//   holds the style's index in the host's table (bytes 0..3) and the index
//   of the (pie, slice) it was filled for in the host's table of requests
//   (bytes 4..7).
#ifndef DORNA_REFHOST_REF_HOST_H
#define DORNA_REFHOST_REF_HOST_H

#include <array>
#include <cstddef>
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
    // -1: up to six significant digits, no trailing zeros, "%g"'s exponent;
    // kSignificantDigits: up to `significantDigits`, no trailing zeros, never
    // an exponent.
    int32_t decimals = -1;
    int32_t significantDigits = 15;  // 1 to 15
    bool thousands = false; // group the integer part
    std::string thousandsSeparator = ",";
    std::string decimalPoint = ".";
    std::string prefix;
    std::string suffix;
    bool percent = false;   // the number times 100, followed by "%"
    bool sumTo100 = false;  // with percent: a pie's percent labels add up to exactly 100
    // Compact: the number in thousands, millions, billions or trillions,
    // followed by that unit's suffix. 0 writes it in full; 1 to 4 always in
    // that unit (1 thousands ... 4 trillions); kCompactByMagnitude in the
    // largest unit not above it (in full below 1000).
    int32_t compactUnit = 0;
    std::array<std::string, 4> compactSuffixes{" k", " M", " bn", " tn"};
};
inline constexpr int32_t kCompactByMagnitude = -1;
inline constexpr int32_t kSignificantDigits = -2;
// The host's formatting, as formatNumber applies it (no sumTo100 here):
// prefix, "-" for a negative number (never "-0"), the digits (fixed with
// `decimals`, at most 20; with -1 as "%g" writes them, exponent included;
// with kSignificantDigits rounded to significantDigits and written in full,
// at most 20 decimals),
// "%" when percent, suffix. Grouping applies to the integer digits of a
// number written without exponent. No C locale is involved. A compact
// number is divided by its unit and written with `decimals`, or by default
// to three significant digits but never fewer than its whole digits
// (1.46, 12.5, 1461), trailing zeros dropped; its unit's suffix follows
// the digits. By magnitude, a number that rounds up to 1000 of its unit is
// written in the next ("1 M", not "1000 k").
//
// formatNumber writes this text, or with sumTo100 the pie's percents
// rounded by largest remainders at the style's decimals (0 when -1, at
// most 9): each slice's percent is floored, and the units short of the
// rounded total go to the largest remainders, earlier slices in the pie's
// order first among equals. A text longer than the capacity is refused (0),
// never cut short.
std::string formatWithStyle(const NumberStyle& style, double number);
// A pie's shares, in the pie's order (the other slice last), each as a
// percent in `style`; with sumTo100 rounded together as formatNumber does.
std::vector<std::string> formatShares(const NumberStyle& style, const std::vector<double>& fractions);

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
constexpr uint32_t kNoLabelVariant = 0xffffffffu;

struct Series {
    std::string name;
    std::vector<double> values;
    std::optional<std::vector<int32_t>> order{};  // default 0 .. n-1
    std::optional<double> total{};                // default: sum of values
    int32_t otherAfter = 0;
    std::optional<RichText> title{};              // default: the name, in titleFont
    std::optional<int32_t> explosionAllowance{};  // getExplosion(-1); default: largest slice explosion
};

// How the callbacks answer from the model:
// - getSliceStyle(pie, slice): sliceFills; else otherFill when the slice is
//   the other slice's place (order[N] of the pie, N the grouping count the
//   plug-in applies: the series' otherAfter when 0 < N < categoryCount, else
//   the chart's under the same rule); else palette[slice % size]; else a
//   built-in palette of eight solid colours.
// - Label callbacks fill every LabelSpec field from sliceLabels[(pie,
//   slice)], else labels. A name piece without richText gets the category
//   name ("Other" for slice -2) as rich text, preceded by the piece's font
//   when it has one; an empty name gives no rich text, and neither does a
//   piece not shown (shown 0 or placement none). richTextFlagOnly sets
//   hasRichText with a null list. getNameLabel(pie, -1) is the pie's title
//   whatever titleMode says: Series.title, else the name in titleFont;
//   hasRichText 0 when both are empty.
// - getExplosion(pie, slice): explosions, else 0; slice -1:
//   explosionAllowance, else the pie's largest slice explosion, at least 0.
// - formatNumber: the piece's NumberStyle (the default style for pieces
//   without one); the number of a percent piece is the fraction.
// - sortByKey: stable; NaN keys, and indices outside 0..count-1, sort last.
// The callbacks answer from the chart description as it stands (tests may
// poke it through chart() and seriesDesc()) wherever the plug-in reads it.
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
    // Slices without their own sliceLabels answered with one of a few
    // variants of `labels` (inside text recoloured for their fill):
    // variantOfSlice[pie][slot] indexes labelVariants, kNoLabelVariant for
    // `labels` itself. A million slices share a handful of variants.
    std::vector<Labels> labelVariants;
    std::vector<std::vector<uint32_t>> variantOfSlice;
    Font titleFont;
    Rgba background{255, 255, 255, 255};
};

// What the label callbacks answer for the pie's slice (slice -2: the other
// slice): its own sliceLabels, else its variant of labels, else labels.
const Labels& labelsOf(const ChartModel& model, int32_t pie, int32_t slice);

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

// An arcToPoints request this host answered, tagged like the records made
// at the time: the pie and slice of the latest style or label request.
struct ArcRequest {
    ArcSpec arc{};
    int32_t pie = -1;
    int32_t slice = -1;
};

// What happens to the memory of a released object: held back (overwritten)
// for the next 256 releases, or returned to the system at once.
enum class Release { quarantined, atOnce };
// The mode new hosts start in: atOnce when the environment variable
// REFHOST_RELEASE is "at-once", so that a whole test suite can run that
// way; quarantined otherwise.
Release defaultRelease();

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
// Deterministic: a character (a UTF-8 sequence) is 6/10 of the current font
// height wide, truncated (at least 1), a line as high as its tallest font
// (10 without a font; a font carries over a break); REC_BREAK starts a new
// line. The frame is as wide as its widest line and as high as its lines
// together. measureRecordList sets the box of the leading REC_TEXT_BEGIN to
// left 0, bottom 0, right width, top height, and fails (0) when the list
// does not start with REC_TEXT_BEGIN or the measurer refuses or throws.
std::unique_ptr<Measurer> makeFixedMeasurer();

// A model the caller keeps alive and unchanged for the whole life of the
// host that answers from it.
struct BorrowedModel {
    const ChartModel* model;
};

class Host {
public:
    explicit Host(ChartModel model = {});
    // Answers from the caller's model rather than a copy: a chart of a
    // million slices would hold its names and fills twice.
    explicit Host(BorrowedModel model);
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
    // Hostile requests stay bounded: a sweep beyond 360 degrees is one full
    // turn (the last point then repeats the first), an end more than a turn
    // below the start is taken modulo 360, steps finer than 0.01 degree are
    // taken as 0.01 (at most 36001 points), coordinates saturate at the
    // int32 range, and a non-finite angle (or a sweep that overflows) gives
    // null. Default: 2 degrees (181 points for a full turn); a negative or
    // non-finite value also restores it.
    void setArcStepDegrees(double degrees);

    // What the callbacks answer for a pie and slice: getSliceStyle's fill,
    // the pieces the three label callbacks describe (slice -2: the other
    // slice), getExplosion's percentage (slice -1: the layout's allowance).
    Fill sliceFill(int32_t pie, int32_t slice) const;
    const Labels& sliceLabels(int32_t pie, int32_t slice) const;
    int32_t explosion(int32_t pie, int32_t slice) const;

    // While on, every arc request answered is kept, in order (off by default:
    // a host that draws only needs the points).
    void recordArcRequests(bool on);
    const std::vector<ArcRequest>& arcRequests() const;

    // Starts as defaultRelease(); switching to atOnce returns what the
    // quarantine holds.
    void setRelease(Release mode);
    Release release() const;

    // Accounting: live objects made through the services (plots: objects
    // made by createPlotObject and not yet disposed).
    Counts live() const;
    // Misuse seen: double frees, foreign pointers, records in two lists...
    const std::vector<std::string>& violations() const;
    bool clean() const;  // nothing live and no violation
    // Whether memory ran short in this host's work since it was made (an
    // allocation of its own that failed, not a fault the plan injected), so
    // a chart that failed for it can be said to be out of memory.
    bool memoryRanShort() const;
    // What is wrong with a record the plug-in handed over, judged by the
    // objects this host made and their sizes, before anything reads it; empty
    // when it is sound. A record the host never made (or has freed), one too
    // small for its kind's fields, a text whose length passes its block (or
    // whose text is no block of the host's), a polygon whose count passes its
    // point list (or whose points are no list of the host's).
    std::string recordProblem(const DisplayRecord* record) const;

    // A new plan counts afresh. once(n) with n below 1 never fails; from(n)
    // with n of 1 or less fails every counted call. A failed call has no
    // effect (a failed appendRecord makes no list).
    void setFaultPlan(FaultPlan plan);
    int64_t failableCalls() const;   // counted under the current plan
    int64_t faultsInjected() const;

    // Call log: one line per call, "getNameLabel(pie=0, slice=-1)",
    // "formatNumber(number=0.125)", "sortByKey(count=4)",
    // "createPlotObject(size=84)"; services when enabled,
    // "allocArray(count=2, size=72)", "newRecord(kind=28)" and so on.
    // Failed calls are logged like the others.
    void setLogging(bool callbacks, bool services);
    const std::vector<std::string>& callLog() const;
    void clearLog();

    // Plot objects.
    PiePlot* lastCreatedObject() const;
    const PlotMethods* methodsOf(const PiePlot* plot) const;  // the copied table
    void disposePlot(PiePlot* plot);  // destroyPlot through the copied table, then frees it

    // A record pulled from the plug-in now belongs to the host.
    void releaseRecord(DisplayRecord* record);
    // Each of them, as releaseRecord would, in order; quicker for many.
    void releaseRecords(DisplayRecord* const* records, std::size_t count);

    // Largest number of records the pending queue of any plot held.
    int64_t peakQueueLength() const;

private:
    friend struct HostState;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The grouping the plug-in applies to a pie of the description: the number
// of shown categories when an other slice closes the pie (the series'
// otherAfter when 0 < N < categoryCount, else the chart's under the same
// rule), or -1.
int32_t groupingCount(const ChartDesc& chart, int32_t pie);

// One line per record with every field the plug-in sets, in stable text:
//   END
//   FILL kind=1 c1=255,0,0,255 c2=0,0,0,0             (kind 5 adds: stops=2 1,2,3,4 5,6,7,8)
//   PIE centre=(200,150) start=(150,0) end=(0,150) r=150 mode=1 flags=0
//   POLYGON n=3 (0,0) (10,0) (10,10)
//   TEXT_BEGIN box=(left,top,right,bottom) mode=4 flag=1
//   FONT h=12 "DejaVu Sans" w=400
//   TEXT "12.5%" len=5                                (bytes outside 0x20..0x7e, and " and \, as \xNN)
//   BREAK
//   TEXT_END
//   KIND 99                                           (any other kind)
// A null record prints as NULL, a polygon without points as "POLYGON null",
// a text without bytes as "TEXT null len=5"; the font's family and weight
// are read from this host's font block.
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
