// A plot object laid out by hand around a reference host's services, for
// calling the renderers and the placement functions directly.
#ifndef DORNA_TESTS_DRAW_FIXTURE_PLOT_H
#define DORNA_TESTS_DRAW_FIXTURE_PLOT_H

#include <string>
#include <utility>
#include <vector>

#include "refhost/ref_host.h"

namespace drawtest {

class FixturePlot {
public:
    explicit FixturePlot(refhost::ChartModel model = {}) : host_(std::move(model)) {
        plot_.services = host_.services();
        plot_.host = host_.chartHost();
        plot_.chart = host_.chart();
        plot_.sortContext = &host_;
    }
    ~FixturePlot() { services()->freeRecordList(services(), &plot_.pending); }
    FixturePlot(const FixturePlot&) = delete;
    FixturePlot& operator=(const FixturePlot&) = delete;

    PiePlot* plot() { return &plot_; }
    refhost::Host& host() { return host_; }
    RenderServices* services() { return host_.services(); }

    // Empties the pending queue, one printed line per record.
    std::vector<std::string> takeQueued() {
        std::vector<std::string> lines;
        while (DisplayRecord* record = services()->popRecord(services(), &plot_.pending, 0)) {
            lines.push_back(refhost::printRecord(record));
            services()->freeRecord(services(), record);
        }
        return lines;
    }

    DisplayRecord* newRecord(int32_t kind) { return services()->newRecord(services(), kind); }

    void append(RecordList* list, DisplayRecord* record) {
        services()->appendRecord(services(), list, record, -1);
    }

    // A measured-looking frame: begin (made, with a box the placement must
    // replace), a font, a break, end.
    RecordList makeFrame() {
        RecordList list = nullptr;
        DisplayRecord* begin = newRecord(REC_TEXT_BEGIN);
        begin->as.frame.left = -1;
        begin->as.frame.top = -1;
        begin->as.frame.right = -1;
        begin->as.frame.bottom = -1;
        begin->as.frame.frameFlag = 1;
        append(&list, begin);
        append(&list, newRecord(REC_FONT));
        append(&list, newRecord(REC_BREAK));
        append(&list, newRecord(REC_TEXT_END));
        return list;
    }

    // The kinds still in a list, first to last.
    std::vector<int32_t> kindsOf(RecordList list) {
        std::vector<int32_t> kinds;
        RecordList copy = services()->copyRecordList(services(), list);
        while (DisplayRecord* record = services()->popRecord(services(), &copy, 0)) {
            kinds.push_back(record->kind);
            services()->freeRecord(services(), record);
        }
        return kinds;
    }

private:
    refhost::Host host_;
    PiePlot plot_{};
};

}  // namespace drawtest

#endif
