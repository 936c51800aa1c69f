// A chart driven as a host drives it: created through the loaded plug-in,
// laid out, pulled record by record (failed pulls kept in the stream),
// destroyed and disposed of.
#ifndef DORNA_TESTS_RELIABILITY_CHART_RUN_H
#define DORNA_TESTS_RELIABILITY_CHART_RUN_H

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace reltest {

using Lines = std::vector<std::string>;

// A failed pull in a stream.
inline const char* const kNullPull = "NULL";

refhost::PluginLibrary& plugin();

struct Pulled {
    Lines lines;                  // printed records and kNullPull, REC_END excluded
    std::vector<uint32_t> serials;  // of the records, in order
    std::vector<int32_t> pies;    // the pie each record was drawn for
    bool ended = false;
};

struct PullLimits {
    int32_t nullsInARow = 64;  // a host gives up after this many failed pulls in a row
    int64_t records = 200000;
};

class ChartRun {
public:
    explicit ChartRun(refhost::Host& host) : host_(host) {}
    ~ChartRun() { finish(); }
    ChartRun(const ChartRun&) = delete;
    ChartRun& operator=(const ChartRun&) = delete;

    // True when the plug-in made a plot.
    bool create();
    int32_t status() const { return status_; }
    PiePlot* plot() const { return plot_; }
    void setBounds(const PlotRect& rect);
    Pulled pull(const PullLimits& limits = {});
    // Destroys and disposes of the plot, or of the object of a failed
    // creation.
    void finish();

private:
    refhost::Host& host_;
    PiePlot* plot_ = nullptr;
    int32_t status_ = -1;
    bool finished_ = false;
};

// Every record of the stream is a distinct record.
bool serialsDistinct(const Pulled& pulled);

// The frames of a stream that are not closed: a REC_TEXT_BEGIN followed by
// something other than frame content before its REC_TEXT_END. Each is given
// as the index of its REC_TEXT_BEGIN.
std::vector<size_t> unclosedFrames(const Lines& lines);

std::string countsText(const refhost::Counts& counts);

}  // namespace reltest

#endif
