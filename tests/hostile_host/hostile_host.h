// A host of its own for the plug-in, built to misbehave within the C types:
// every object comes from malloc and goes back to free the moment it is
// released (or, in the reuse mode, is handed out again by the very next
// request of its size, poisoned while it waits), uncleared blocks and
// reused memory hold garbage, and each callback or service answer can be
// replaced by a hostile one. Its ledger counts what is live and records
// misuse: a foreign or released pointer, a record handed out while still in
// a list, the host's own rich text released by the plug-in.
#ifndef DORNA_TESTS_HOSTILE_HOST_HOSTILE_HOST_H
#define DORNA_TESTS_HOSTILE_HOST_HOSTILE_HOST_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/chart_host.h"

namespace hostile {

enum class Memory {
    freeAtOnce,   // free() on release: the sanitizer sees any later use
    reuseAtOnce,  // the next request of the same size gets the block back
};

enum class ChartKind { flat, solid, doughnut, solidDoughnut };
const char* chartKindName(ChartKind kind);
inline constexpr ChartKind kChartKinds[] = {ChartKind::flat, ChartKind::solid,
                                            ChartKind::doughnut, ChartKind::solidDoughnut};

// A record the host puts into a piece of rich text.
struct RichRecord {
    int32_t kind = REC_TEXT;
    std::string text;       // REC_TEXT
    int32_t fontHeight = 12;  // REC_FONT
    int32_t points = 0;     // REC_POLYGON: a point list of this many points
};

// The host's answers. Each hook, when set, replaces the sane answer; the
// sane one is passed in where a hostile answer builds on it.
struct Answers {
    // After a proper ascending sort of the indices.
    std::function<void(const double* keys, int32_t* indices, int32_t count)> sort;
    // Replaces arc sampling: the list to return (made with newPointList).
    std::function<PointList*(RenderServices* services, const ArcSpec& arc)> arc;
    // After a proper measurement has set the frame's box.
    std::function<void(TextBeginFields& box)> measure;
    // Replaces formatting: the count to return (the buffer holds a sane
    // text of up to the capacity already).
    std::function<int32_t(int32_t capacity, char* buffer)> format;
    // After a sane style has been filled.
    std::function<void(SliceStyle& style, int32_t slice)> style;
    // Replaces the explosion (slice -1: the room the layout leaves).
    std::function<int32_t(int32_t slice)> explosion;
    // After a sane label piece has been filled (name, value or percent).
    std::function<void(LabelSpec& spec)> label;
    // The rich text of every category name (default: the name as one text).
    std::function<std::vector<RichRecord>(const std::string& name)> richText;
};

// Two pies of four categories: names outside (rich text), host-formatted
// values outside, percents inside with a font, titles above (rich text with
// a font), slice 1 of the first pie exploded.
struct ChartShape {
    ChartKind kind = ChartKind::flat;
    int32_t pies = 2;
    int32_t otherAfter = 0;  // chart-wide grouping count
};

class HostileHost {
public:
    HostileHost(const ChartShape& shape, Memory memory, Answers answers = {});
    ~HostileHost();
    HostileHost(const HostileHost&) = delete;
    HostileHost& operator=(const HostileHost&) = delete;

    ChartHost* chartHost();
    ChartDesc* chart();
    RenderServices* services();

    // The table the plug-in gave for the live plot, or null.
    const PlotMethods* methods() const;
    PiePlot* plotObject() const;  // the object createPlotObject made, or null
    // destroyPlot through the copied table, then free.
    void disposePlot();

    // A pulled record is the host's from now on. False, with a violation,
    // when it is not a live record of the plug-in's in no list.
    bool takeRecord(DisplayRecord* record);

    // Objects made through the services and not released (the host's own
    // rich text not counted), and the misuse seen.
    int64_t liveObjects() const;
    const std::vector<std::string>& violations() const;
    std::string liveText() const;  // live objects by type, for messages

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace hostile

#endif
