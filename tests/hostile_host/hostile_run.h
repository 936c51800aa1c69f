// A chart driven through the loaded plug-in on the hostile host: created,
// laid out, pulled with bounds (failed pulls kept count of), destroyed
// wherever the run says, and disposed of.
#ifndef DORNA_TESTS_HOSTILE_HOST_HOSTILE_RUN_H
#define DORNA_TESTS_HOSTILE_HOST_HOSTILE_RUN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostile_host.h"

namespace hostile {

// Whether the plug-in beside the test loaded, with the loader's message.
bool pluginLoaded(std::string* error);

struct Drive {
    PlotRect bounds{0, 0, 0, 0, 400, 300};
    // Set after every pull (the pull's number from 1), when given.
    std::function<PlotRect(int64_t pull)> boundsAfterPull;
    int64_t destroyAfter = -1;  // pulls; -1: pull to the end
    int64_t pullLimit = 20000;  // pulls in all, failed ones included
    int32_t nullsInARow = 16;   // a host gives up after this many failed pulls in a row
    int32_t failedPulls = 64;   // or after this many in all: a pie may fail on every
                                // attempt after queueing part of itself
};

struct Outcome {
    bool created = false;
    int32_t status = -1;
    bool ended = false;     // a REC_END was pulled
    int64_t pulls = 0;
    int64_t failedPulls = 0;
    std::vector<int32_t> kinds;  // of the records pulled, REC_END excluded
    int64_t liveAfter = 0;       // objects still live once the plot is disposed of
    std::string live;
    std::vector<std::string> violations;
};

Outcome drive(HostileHost& host, const Drive& how = {});

// Every frame of the stream opens with REC_TEXT_BEGIN, holds only fonts,
// texts and breaks, and closes with REC_TEXT_END.
bool framesClosed(const std::vector<int32_t>& kinds);

}  // namespace hostile

#endif
