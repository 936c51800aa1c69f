/*
 * Turns record lists and host call logs into plain strings that tests can compare, and builds the
 * charts and plots those tests start from. A plot comes about in two ways: PluginTest calls the
 * loaded plug-in's creation function, while UnitPlot fills in a plot object by hand. Both lean on
 * one refhost::Host, which supplies the services, owns the chart description and counts what is
 * still live. Lists built from UnitPlot's records must go back through release before those counts
 * are read.
 */
#include "model_fixture.h"

#include <cstring>
#include <numeric>
#include <utility>

namespace modeltest {

std::vector<std::string> describeList(RenderServices* services, RecordList list) {
    std::vector<std::string> lines;
    for (int32_t i = 0;; ++i) {
        // The list carries no count here: a null entry marks the end, so an empty list gives an
        // empty vector.
        RecordEntry* entry = services->recordAt(services, list, i);
        if (entry == nullptr) break;
        const DisplayRecord* record = entry->record;
        switch (record->kind) {
            case REC_TEXT_BEGIN: lines.push_back("BEGIN"); break;
            case REC_TEXT_END: lines.push_back("END"); break;
            case REC_BREAK: lines.push_back("BREAK"); break;
            case REC_FONT: lines.push_back("FONT h=" + std::to_string(record->as.font.height)); break;
            case REC_TEXT:
                // The text is taken by its length, since UnitPlot::text stores no terminator.
                lines.push_back("TEXT " + std::string(record->as.text.text,
                                                      static_cast<size_t>(record->as.text.length)));
                break;
            default: lines.push_back("KIND " + std::to_string(record->kind)); break;
        }
    }
    return lines;
}

std::vector<std::string> logLines(const refhost::Host& host,
                                  const std::vector<std::string>& prefixes) {
    std::vector<std::string> lines;
    for (const std::string& line : host.callLog()) {
        for (const std::string& prefix : prefixes) {
            // A line shorter than the prefix compares unequal, and an empty prefix matches every
            // line. The break below keeps a line that matches two prefixes from being listed
            // twice.
            if (line.compare(0, prefix.size(), prefix) == 0) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

refhost::Piece shownPiece(int32_t placement) {
    refhost::Piece piece;
    piece.shown = true;
    piece.placement = placement;
    return piece;
}

refhost::ChartModel oneSeries(std::vector<double> values, std::vector<int32_t> order) {
    refhost::ChartModel model;
    // Categories are counted from values, so this must run before values is moved from below.
    for (size_t i = 0; i < values.size(); ++i) model.categories.push_back("c" + std::to_string(i));
    refhost::Series series;
    series.name = "s";
    series.values = std::move(values);
    if (!order.empty()) series.order = std::move(order);
    model.series.push_back(std::move(series));
    return model;
}

PiePlot* PluginTest::create(refhost::Host& host, int32_t* status) {
    int32_t ignored = 0;
    return plugin.createPiePlot()(host.chartHost(), host.chart(), status ? status : &ignored);
}

void PluginTest::expectRefused(refhost::Host& host) {
    // A start value other than 0 shows that creation really wrote the status.
    int32_t status = -7;
    EXPECT_EQ(create(host, &status), nullptr);
    EXPECT_EQ(status, 0);
    // Creation returned null, so the host's own note of the object is the one way left to dispose
    // of it.
    PiePlot* object = host.lastCreatedObject();
    ASSERT_NE(object, nullptr);
    host.disposePlot(object);
    EXPECT_TRUE(host.clean()) << printCounts(host.live());
    for (const std::string& v : host.violations()) ADD_FAILURE() << v;
}

UnitPlot::UnitPlot(refhost::ChartModel model) : host(std::move(model)) {
    plot_.services = host.services();
    plot_.host = host.chartHost();
    plot_.chart = host.chart();
    // The plot holds pointers into this object's own host, so a copied UnitPlot would point at the
    // host of the first; the class forbids copying.
    plot_.sortContext = &host;
}

DisplayRecord* UnitPlot::record(int32_t kind) { return services()->newRecord(services(), kind); }

DisplayRecord* UnitPlot::font(int32_t height) {
    DisplayRecord* r = record(REC_FONT);
    r->as.font.height = height;
    return r;
}

DisplayRecord* UnitPlot::text(const std::string& bytes) {
    DisplayRecord* r = record(REC_TEXT);
    void* block = services()->allocMemory(services(), static_cast<uint32_t>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    r->as.text.text = static_cast<char*>(block);
    r->as.text.length = static_cast<int32_t>(bytes.size());
    return r;
}

RecordList UnitPlot::list(const std::vector<DisplayRecord*>& records) {
    RecordList made = nullptr;
    // The list starts null and is passed by address so that an append can set it. No records at
    // all gives a null list.
    for (DisplayRecord* r : records) services()->appendRecord(services(), &made, r, -1);
    return made;
}

void UnitPlot::release(RecordList* list) { services()->freeRecordList(services(), list); }

std::string printCounts(const refhost::Counts& c) {
    return "live records=" + std::to_string(c.records) + " lists=" + std::to_string(c.lists) +
           " pointLists=" + std::to_string(c.pointLists) + " blocks=" + std::to_string(c.blocks) +
           " plots=" + std::to_string(c.plots);
}

}  // namespace modeltest
