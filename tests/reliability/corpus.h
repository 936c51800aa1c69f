// Charts that between them make every kind of call the plug-in can make:
// every chart kind, several pies, size by value, grouping, explosion, titles
// above and below, every label mode, rich text, fonts and host formatting.
#ifndef DORNA_TESTS_RELIABILITY_CORPUS_H
#define DORNA_TESTS_RELIABILITY_CORPUS_H

#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace reltest {

struct CorpusChart {
    std::string name;
    refhost::ChartModel model;
    PlotRect first;   // the bounds set first
    PlotRect second;  // then these, before any pull
    double arcStepDegrees;
};

std::vector<CorpusChart> sweepCorpus();

}  // namespace reltest

#endif
