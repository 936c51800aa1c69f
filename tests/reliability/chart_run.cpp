/*
 * Drives one plot through the plug-in and turns what it draws into data that tests can compare.
 * create makes the plot, setBounds lays it out, pull drains its records into parallel lists, and
 * finish gives it back; pull and setBounds need a create that returned true. The helpers below
 * then check the stream for repeated serials and for text frames left open, working only on the
 * copied lines and numbers because each record is released as soon as it is read.
 */
#include "chart_run.h"

#include <cstring>
#include <set>

namespace reltest {

// Loaded at the first call and shared by later ones.
refhost::PluginLibrary& plugin() {
    static refhost::PluginLibrary library;
    return library;
}

bool ChartRun::create() {
    plot_ = plugin().createPiePlot()(host_.chartHost(), host_.chart(), &status_);
    return plot_ != nullptr;
}

void ChartRun::setBounds(const PlotRect& rect) { host_.methodsOf(plot_)->setPlotBounds(plot_, &rect); }

Pulled ChartRun::pull(const PullLimits& limits) {
    Pulled pulled;
    const PlotMethods* methods = host_.methodsOf(plot_);
    int32_t nullsInARow = 0;
    // Only records count towards this limit, so a stream of nothing but failed pulls is ended by
    // the other limit.
    while (static_cast<int64_t>(pulled.serials.size()) < limits.records) {
        DisplayRecord* record = methods->nextPlotRecord(plot_);
        if (record == nullptr) {
            pulled.lines.emplace_back(kNullPull);
            if (++nullsInARow >= limits.nullsInARow) break;
            continue;
        }
        // Any record, even the end, starts the count of failures again.
        nullsInARow = 0;
        if (record->kind == REC_END) {
            // The end record is owned by the caller like the others and has to be released too.
            host_.releaseRecord(record);
            pulled.ended = true;
            break;
        }
        // The reference host keeps a serial and the pie in the header.
        uint32_t serial = 0;
        int32_t pie = 0;
        std::memcpy(&serial, record->host4, sizeof serial);
        std::memcpy(&pie, record->host4 + 4, sizeof pie);
        // Printed before the release below. Failed pulls add a line but no serial or pie, so an
        // index into lines need not match the other two.
        pulled.lines.push_back(refhost::printRecord(record));
        pulled.serials.push_back(serial);
        pulled.pies.push_back(pie);
        host_.releaseRecord(record);
    }
    return pulled;
}

void ChartRun::finish() {
    if (finished_) return;
    // Set before disposing, so the destructor does nothing after an explicit call.
    finished_ = true;
    if (plot_ != nullptr) {
        host_.disposePlot(plot_);
    } else if (PiePlot* object = host_.lastCreatedObject()) {
        host_.disposePlot(object);
    }
    plot_ = nullptr;
}

bool serialsDistinct(const Pulled& pulled) {
    // A set drops repeats: serials 5, 6, 5 leave two of three, so the sizes differ.
    const std::set<uint32_t> distinct(pulled.serials.begin(), pulled.serials.end());
    return distinct.size() == pulled.serials.size();
}

namespace {

bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

bool isFrameContent(const std::string& line) {
    // The space after TEXT keeps TEXT_BEGIN and TEXT_END from counting as content.
    return startsWith(line, "FONT") || startsWith(line, "TEXT ") || line == "BREAK";
}

}  // namespace

std::vector<size_t> unclosedFrames(const Lines& lines) {
    std::vector<size_t> unclosed;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], "TEXT_BEGIN")) continue;
        size_t k = i + 1;
        while (k < lines.size() && isFrameContent(lines[k])) ++k;
        // The size test comes first because the stream may stop inside a frame. A failed pull is
        // not content either: TEXT_BEGIN, NULL, TEXT_END reports index 0.
        if (k == lines.size() || lines[k] != "TEXT_END") unclosed.push_back(i);
    }
    return unclosed;
}

std::string countsText(const refhost::Counts& c) {
    return "records " + std::to_string(c.records) + ", lists " + std::to_string(c.lists) +
           ", point lists " + std::to_string(c.pointLists) + ", blocks " +
           std::to_string(c.blocks) + ", plots " + std::to_string(c.plots);
}

}  // namespace reltest
