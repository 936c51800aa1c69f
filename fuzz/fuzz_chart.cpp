/*
 * Turns fuzzer bytes into a chart with pokes, layouts and a fault plan, then drives a plug-in with
 * it on the reference host and lists the rules it saw broken. decodeChart reads the bytes in a set
 * order through one ByteReader. runChart builds the host, applies the pokes that keep the
 * plug-in's reads inside the host's arrays, sets the fault plan and creates the plot. It then
 * mixes setting bounds with pulling records into a Stream, disposes of the plot, and only then
 * judges the stream, the host's violations and what is left live.
 */
#include "fuzz/fuzz_chart.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "model/pie_info.h"

namespace dornafuzz {

namespace {

using refhost::ChartModel;
using refhost::FaultPlan;
using refhost::Fill;
using refhost::Font;
using refhost::Labels;
using refhost::NumberStyle;
using refhost::Piece;
using refhost::RichRun;
using refhost::RichText;
using refhost::Series;

// Bounds on what the bytes can ask for, so that every input runs quickly.
constexpr int32_t kMaxCategories = 8;
constexpr int32_t kMaxSeries = 6;
constexpr size_t kMaxText = 12;
constexpr int32_t kMaxRuns = 3;
constexpr int32_t kMaxOverrides = 4;
constexpr int32_t kMaxExplosions = 8;
constexpr int32_t kMaxFills = 3;
constexpr int32_t kMaxStops = 80;  // beyond what a style block holds
constexpr int32_t kMaxPokes = 3;
constexpr int32_t kMaxLayouts = 3;
// readPlan can form call numbers up to 1 + 255 * 16 + 15 = 4096; those above this limit are cut to
// it.
constexpr int32_t kMaxFaultCall = 4000;
constexpr int64_t kMaxRecords = 20000;
// A label cut short by a failure is taken off a record per failed pull.
constexpr int32_t kMaxNullsInARow = 64;

constexpr double kInf = std::numeric_limits<double>::infinity();

const int32_t kInterestingInts[] = {
    INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 0x40000000, -0x40000000,
    0x10000, -0x10000, 1000000, -1000000, 1000, -1000, 360, -360, 720, 450,
    270, 180, 120, 100, 101, 99, 91, 90, 89, 60, 45, 30, -90, -45, 5, 3, 2};
// Selector bytes 128 to 223 give 96 values to spread over a table, so entries past the 96th would
// not be reached. Changing a table's length also changes what saved inputs decode to.
constexpr size_t kIntCount = sizeof kInterestingInts / sizeof kInterestingInts[0];

const double kInterestingDoubles[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 1.0 / 3.0, 2.0, 10.0, 100.0, 1e6, 1e15, 1e300, 1e308,
    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e-300, 1e-308,
    std::numeric_limits<double>::denorm_min(), kInf, -kInf,
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    3.141592653589793, 6.283185307179586, 4e7, -4e7, 2147483648.0, -2147483649.0};
constexpr size_t kDoubleCount = sizeof kInterestingDoubles / sizeof kInterestingDoubles[0];

const double kArcSteps[] = {0.0, 1.0, 2.0, 5.0, 15.0, 45.0, 90.0, 360.0};

// Reads the input front to back; past its end every byte is 0.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool flag() { return (byte() & 1) != 0; }
    // The bound must be from 1 to 256: 0 would divide by zero, and one byte cannot give more than
    // 255.
    int32_t below(int32_t bound) { return static_cast<int32_t>(byte() % bound); }

    // Lowest byte first whatever the machine, so saved inputs decode alike everywhere: 1, 2, 0, 0
    // gives 513.
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(byte()) << (8 * i);
        return w;
    }

    // Small values most of the time, then the edges, then anything.
    int32_t integer() {
        const uint8_t select = byte();
        // Bytes 0 to 127 give -16 to 111, so an exhausted input yields -16 here, not 0. Byte 200
        // takes table entry 72 % 33 = 6, which is 0x10000.
        if (select < 128) return static_cast<int32_t>(select) - 16;
        if (select < 224) return kInterestingInts[(select - 128) % kIntCount];
        const uint32_t w = word();
        int32_t v;
        std::memcpy(&v, &w, sizeof v);
        return v;
    }

    double number() {
        const uint8_t select = byte();
        if (select < 128) return select * 0.5;
        if (select < 224) return kInterestingDoubles[(select - 128) % kDoubleCount];
        const uint64_t bits = word() | static_cast<uint64_t>(word()) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    std::string text(size_t maxLength) {
        const size_t length = byte() % (maxLength + 1);
        std::string s;
        // Raw bytes, so the text may hold NULs and invalid UTF-8. A text that runs past the
        // input's end is filled up with NULs.
        for (size_t i = 0; i < length; ++i) s.push_back(static_cast<char>(byte()));
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

Font readFont(ByteReader& in) {
    Font font;
    font.height = in.integer();
    font.italic = in.flag();
    return font;
}

RichText readRichText(ByteReader& in) {
    RichText text;
    const int32_t runs = in.below(kMaxRuns + 1);
    for (int32_t i = 0; i < runs; ++i) {
        RichRun run;
        if (in.flag()) run.font = readFont(in);
        run.text = in.text(kMaxText);
        text.push_back(run);
    }
    return text;
}

NumberStyle readNumberStyle(ByteReader& in) {
    NumberStyle style;
    style.decimals = in.integer();
    const uint8_t flags = in.byte();
    style.thousands = (flags & 1) != 0;
    style.percent = (flags & 2) != 0;
    style.sumTo100 = (flags & 4) != 0;
    style.prefix = in.text(4);
    style.suffix = in.text(4);
    return style;
}

Piece readPiece(ByteReader& in) {
    Piece piece;
    // One byte decides which parts follow in the input: 10 gives a hidden piece with its own font
    // and rich text but no number style.
    const uint8_t flags = in.byte();
    piece.shown = (flags & 1) != 0;
    piece.placement = in.integer();
    if ((flags & 2) != 0) piece.font = readFont(in);
    if ((flags & 4) != 0) piece.hostFormat = readNumberStyle(in);
    if ((flags & 8) != 0) piece.richText = readRichText(in);
    piece.richTextFlagOnly = (flags & 16) != 0;
    return piece;
}

Labels readLabels(ByteReader& in) {
    Labels labels;
    labels.name = readPiece(in);
    labels.value = readPiece(in);
    labels.percent = readPiece(in);
    return labels;
}

Fill readFill(ByteReader& in) {
    Fill fill;
    fill.kind = in.integer();
    fill.colour1 = {in.byte(), in.byte(), in.byte(), in.byte()};
    fill.colour2 = {in.byte(), in.byte(), in.byte(), in.byte()};
    const int32_t stops = in.below(kMaxStops + 1);
    for (int32_t i = 0; i < stops; ++i) fill.stops.push_back({in.byte(), in.byte(), in.byte(), in.byte()});
    return fill;
}

Series readSeries(ByteReader& in, int32_t categories) {
    Series series;
    series.name = in.text(8);
    const int32_t values = in.below(categories + 1);
    for (int32_t i = 0; i < values; ++i) series.values.push_back(in.number());
    if (in.flag()) {
        // Any entries: repeats, negatives and slots past the count included.
        std::vector<int32_t> order;
        const int32_t entries = in.below(categories + 2);
        for (int32_t i = 0; i < entries; ++i) order.push_back(in.integer());
        series.order = order;
    }
    if (in.flag()) series.total = in.number();
    series.otherAfter = in.integer();
    if (in.flag()) series.title = readRichText(in);
    if (in.flag()) series.explosionAllowance = in.integer();
    return series;
}

// A slice id the host's tables can be keyed by: -2 (the other slice) to 8.
int32_t readSlice(ByteReader& in) { return in.below(kMaxCategories + 3) - 2; }

// The order of reads is the input format: a field added in the middle shifts the meaning of the
// bytes after it, and with it what saved inputs test.
ChartModel readModel(ByteReader& in) {
    ChartModel m;
    m.chartKind = in.integer();
    m.elevation = in.integer();
    m.depthPercent = in.integer();
    m.holePercent = in.integer();
    m.firstSliceAngle = in.integer();
    m.sizeMode = in.integer();
    m.titleMode = in.integer();
    m.otherAfter = in.integer();
    const int32_t categories = in.below(kMaxCategories + 1);
    for (int32_t i = 0; i < categories; ++i) m.categories.push_back(in.text(8));
    const int32_t series = in.below(kMaxSeries + 1);
    for (int32_t i = 0; i < series; ++i) m.series.push_back(readSeries(in, categories));
    m.labels = readLabels(in);
    const int32_t overrides = in.below(kMaxOverrides + 1);
    for (int32_t i = 0; i < overrides; ++i) {
        // The pie may lie past the chart's real series, and a repeated pair replaces the earlier
        // labels. Reading both key bytes in their own statements fixes their place ahead of the
        // labels.
        const int32_t pie = in.below(kMaxSeries);
        const int32_t slice = readSlice(in);
        m.sliceLabels[{pie, slice}] = readLabels(in);
    }
    const int32_t explosions = in.below(kMaxExplosions + 1);
    for (int32_t i = 0; i < explosions; ++i) {
        const int32_t pie = in.below(kMaxSeries);
        const int32_t slice = readSlice(in);
        m.explosions[{pie, slice}] = in.integer();
    }
    const int32_t palette = in.below(kMaxFills + 1);
    for (int32_t i = 0; i < palette; ++i) m.palette.push_back(readFill(in));
    const int32_t own = in.below(kMaxFills + 1);
    for (int32_t i = 0; i < own; ++i) {
        const int32_t pie = in.below(kMaxSeries);
        const int32_t slice = readSlice(in);
        m.sliceFills[{pie, slice}] = readFill(in);
    }
    m.otherFill = readFill(in);
    m.titleFont = readFont(in);
    return m;
}

// Counts whose arrays would not fit a 32-bit byte count, and negatives.
const int32_t kHugeCounts[] = {INT32_MAX, 200000000, -1, INT32_MIN};

// Picks one edit to the description the host has built: a small count, a huge or negative one, or
// a pointer set to null. For values and order the number is a series index; where it lies past the
// real series, applyPoke changes nothing.
Poke readPoke(ByteReader& in) {
    Poke poke{Poke::Field::seriesCount, 0};
    switch (in.below(7)) {
        case 0: poke = {Poke::Field::seriesCount, in.below(kMaxSeries + 1)}; break;
        case 1: poke = {Poke::Field::seriesCount, kHugeCounts[in.below(4)]}; break;
        case 2: poke = {Poke::Field::categoryCount, in.below(kMaxCategories + 1)}; break;
        case 3: poke = {Poke::Field::categoryCount, kHugeCounts[in.below(4)]}; break;
        case 4: poke = {Poke::Field::values, in.below(kMaxSeries)}; break;
        case 5: poke = {Poke::Field::order, in.below(kMaxSeries)}; break;
        default: poke = {Poke::Field::seriesArray, 0}; break;
    }
    return poke;
}

PlotRect readBounds(ByteReader& in) {
    PlotRect rect{};
    rect.hostWord0 = in.word();
    rect.hostWord1 = 0;
    rect.left = in.integer();
    rect.bottom = in.integer();
    // Sizes in the hundreds are the common case; the edges come from integer().
    rect.width = in.flag() ? in.integer() : 100 + 4 * in.byte();
    rect.height = in.flag() ? in.integer() : 100 + 4 * in.byte();
    return rect;
}

FaultPlan readPlan(ByteReader& in) {
    const int32_t mode = in.below(3);
    const int64_t n = 1 + in.below(256) * 16 + in.below(16);
    std::optional<refhost::Slot> slot;
    // Only bytes 200 to 255, about a fifth of them, tie the plan to one slot. The call number and
    // slot are read even in mode 0, which then ignores them.
    if (in.byte() >= 200) slot = static_cast<refhost::Slot>(in.below(23));
    if (mode == 1) return FaultPlan::once(n < kMaxFaultCall ? n : kMaxFaultCall, slot);
    if (mode == 2) return FaultPlan::from(n < kMaxFaultCall ? n : kMaxFaultCall, slot);
    return FaultPlan::none();
}

// Negative counts are turned away before the cast could make them huge, and the product is taken
// in 64 bits. With entries of 100 bytes, 42949672 fits (4294967200) and 42949673 does not.
bool bytesFit(int64_t count, size_t size) {
    return count >= 0 && static_cast<uint64_t>(count) * size <= UINT32_MAX;
}

// A series' own otherAfter wins over the chart's, and either applies only from 1 to one less than
// the category count. With 8 categories, a series' 3 gives 4 slices; its 8 is passed over, so a
// chart's 5 gives 6; with neither it is 8. As n stays below the category count, n + 1 cannot
// overflow.
int32_t sliceCountOf(const ChartDesc& chart, const SeriesDesc& series) {
    auto applies = [&](int32_t n) { return n > 0 && n < chart.categoryCount; };
    if (applies(series.otherAfter)) return series.otherAfter + 1;
    if (applies(chart.otherAfter)) return chart.otherAfter + 1;
    return chart.categoryCount;
}

// Whether the plug-in, reading the description as it now stands, stays
// inside the arrays the host built: `pies` series of `slots` entries each. It
// refuses a count whose byte size does not fit 32 bits before it reads
// anything for it, so such counts are fine; others must fit the arrays.
bool readsStayInside(const ChartDesc& chart, int32_t pies, int32_t slots) {
    if (chart.seriesCount < 0 || chart.categoryCount < 0) return true;
    if (chart.seriesCount == 0 || chart.series == nullptr) return true;
    // More series than were built is acceptable only if the count is refused for its byte size:
    // with 3 built, 5 would be read past the array's end, so it fails here.
    if (chart.seriesCount > pies) return !bytesFit(chart.seriesCount, sizeof(PieInfo));
    for (int32_t i = 0; i < chart.seriesCount; ++i) {
        const SeriesDesc& series = chart.series[i];
        const int32_t slices = sliceCountOf(chart, series);
        // A refusal ends the plug-in's reading, so later series need no look; the earlier ones
        // have already passed.
        if (!bytesFit(slices, sizeof(SliceInfo))) return true;
        if (slices > 0 && (series.values == nullptr || series.order == nullptr)) return true;
        // A raised category count can still pass: with 4 slots, a count of 8 and an otherAfter of
        // 3, the series has only 4 slices to read.
        if (slices > slots) return false;
    }
    return true;
}

void applyPoke(refhost::Host& host, const Poke& poke, int32_t pies, int32_t slots) {
    ChartDesc* chart = host.chart();
    const ChartDesc before = *chart;
    SeriesDesc* series =
        poke.value >= 0 && poke.value < pies ? host.seriesDesc(poke.value) : nullptr;
    switch (poke.field) {
        case Poke::Field::seriesCount: chart->seriesCount = poke.value; break;
        case Poke::Field::categoryCount: chart->categoryCount = poke.value; break;
        case Poke::Field::seriesArray: chart->series = nullptr; break;
        case Poke::Field::values:
            if (series != nullptr) series->values = nullptr;
            break;
        case Poke::Field::order:
            if (series != nullptr) series->order = nullptr;
            break;
    }
    // Restoring the chart's own fields is enough: nulling a series' values or order can only end
    // the walk in readsStayInside sooner, so those pokes need no undoing. Earlier pokes that were
    // kept stay in force.
    if (!readsStayInside(*chart, pies, slots)) *chart = before;
}

// Gathered over the plot's whole life, across layouts, so that a serial repeated after new bounds
// is still noticed. The records count leaves out failed pulls and the end record.
struct Stream {
    std::vector<std::string> lines;  // "NULL" for a failed pull
    std::set<uint32_t> serials;
    bool repeated = false;
    bool ended = false;
    int64_t records = 0;
    int32_t nullsInARow = 0;
};

// One pull; false once the host would stop pulling.
bool pullOnce(refhost::Host& host, PiePlot* plot, Stream* stream) {
    DisplayRecord* record = host.methodsOf(plot)->nextPlotRecord(plot);
    if (record == nullptr) {
        stream->lines.emplace_back("NULL");
        // The 64th failure in a row stops the pulling; a record in between starts the count again.
        return ++stream->nullsInARow < kMaxNullsInARow;
    }
    stream->nullsInARow = 0;
    // The end record must be released like the others, or it would be left live, but it adds
    // nothing to lines.
    if (record->kind == REC_END) {
        host.releaseRecord(record);
        stream->ended = true;
        return false;
    }
    uint32_t serial = 0;
    std::memcpy(&serial, record->host4, sizeof serial);
    if (!stream->serials.insert(serial).second) stream->repeated = true;
    stream->lines.push_back(refhost::printRecord(record));
    host.releaseRecord(record);
    return ++stream->records < kMaxRecords;
}

// Counts the TEXT_BEGIN lines whose run of FONT, TEXT and BREAK lines does not lead straight to
// TEXT_END. A failed pull also breaks the run, so TEXT_BEGIN, FONT, NULL, TEXT_END counts as one
// unclosed frame. The space in "TEXT " keeps TEXT_BEGIN and TEXT_END from passing as content.
int32_t unclosedFrames(const std::vector<std::string>& lines) {
    int32_t unclosed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("TEXT_BEGIN", 0) != 0) continue;
        size_t k = i + 1;
        while (k < lines.size() && (lines[k].rfind("FONT", 0) == 0 ||
                                    lines[k].rfind("TEXT ", 0) == 0 || lines[k] == "BREAK")) {
            ++k;
        }
        if (k == lines.size() || lines[k] != "TEXT_END") ++unclosed;
    }
    return unclosed;
}

}  // namespace

// No input is rejected. An empty one gives integers of -16, no series, no pokes, one layout of 100
// by 100, no faults and an arc step of 0.
FuzzChart decodeChart(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    FuzzChart chart;
    chart.model = readModel(in);
    const int32_t pokes = in.below(kMaxPokes + 1);
    for (int32_t i = 0; i < pokes; ++i) chart.pokes.push_back(readPoke(in));
    const int32_t layouts = 1 + in.below(kMaxLayouts);
    for (int32_t i = 0; i < layouts; ++i) {
        const PlotRect bounds = readBounds(in);
        chart.layouts.push_back({bounds, in.below(64)});
    }
    chart.plan = readPlan(in);
    chart.arcStepDegrees = kArcSteps[in.below(8)];
    return chart;
}

std::vector<std::string> runChart(const FuzzChart& chart, CreatePiePlotFn create) {
    std::vector<std::string> problems;
    refhost::Host host(chart.model);
    host.setArcStepDegrees(chart.arcStepDegrees);
    // Taken before the pokes, which change these fields while the arrays keep the size they were
    // built with.
    const int32_t pies = host.chart()->seriesCount;
    const int32_t slots = host.chart()->categoryCount;
    for (const Poke& poke : chart.pokes) applyPoke(host, poke, pies, slots);
    // Set after the host is built but before create, so that creation can meet a failure too.
    host.setFaultPlan(chart.plan);

    // Neither status accepted below is -1, so one left unwritten is reported.
    int32_t status = -1;
    PiePlot* plot = create(host.chartHost(), host.chart(), &status);
    Stream stream;
    if (plot == nullptr) {
        if (status != 0) problems.push_back("a refused chart's status is " + std::to_string(status));
        // A refusal may leave an object behind; disposing of it here keeps it out of the live
        // counts.
        if (PiePlot* object = host.lastCreatedObject()) host.disposePlot(object);
    } else {
        if (status != 1) problems.push_back("a created chart's status is " + std::to_string(status));
        bool pulling = true;
        for (const LayoutStep& step : chart.layouts) {
            // Bounds are set even once pulling has stopped, so later layouts still reach the
            // plug-in, though no more records are pulled.
            host.methodsOf(plot)->setPlotBounds(plot, &step.bounds);
            for (int32_t i = 0; i < step.pullsAfter && pulling; ++i) {
                pulling = pullOnce(host, plot, &stream);
            }
        }
        while (pulling) pulling = pullOnce(host, plot, &stream);
        host.disposePlot(plot);
    }

    const bool faulted = host.faultsInjected() > 0;
    // Also true for a plan without faults. Under from, calls may go on failing to the end, so an
    // unfinished stream or an open frame proves nothing.
    const bool onlyOnce = chart.plan.mode != FaultPlan::Mode::from;
    if (plot != nullptr && onlyOnce && !stream.ended) {
        problems.push_back(stream.records >= kMaxRecords ? "the stream does not end"
                                                         : "the pulls keep failing");
    }
    if (plot != nullptr && !faulted) {
        for (const std::string& line : stream.lines) {
            if (line == "NULL") {
                problems.push_back("a pull failed while no call failed");
                break;
            }
        }
    }
    // A single failure may cut one label short; without one, none.
    const int32_t unclosed = unclosedFrames(stream.lines);
    if (onlyOnce && unclosed > (faulted ? 1 : 0)) {
        problems.push_back(std::to_string(unclosed) + " frames not closed");
    }
    if (stream.repeated) problems.push_back("a record handed out twice");
    for (const std::string& v : host.violations()) problems.push_back("host: " + v);
    const refhost::Counts live = host.live();
    // Meaningful only after the plot is disposed of, since plots are among the things counted.
    if (!(live == refhost::Counts{})) {
        problems.push_back("left live: records " + std::to_string(live.records) + ", lists " +
                           std::to_string(live.lists) + ", point lists " +
                           std::to_string(live.pointLists) + ", blocks " +
                           std::to_string(live.blocks) + ", plots " + std::to_string(live.plots));
    }
    return problems;
}

}  // namespace dornafuzz
