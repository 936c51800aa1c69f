// libFuzzer entry over chart documents: each input is a document's text,
// read, drawn through the plug-in and checked as pie-render does it; any
// problem the run reports, and any sanitizer report, is a finding.
#include <cstdio>
#include <cstdlib>

#include "document_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One text engine for the whole run: its font map and caches are made
    // once, as in pie-render.
    static const pie_render::TextEngine* const text = new pie_render::TextEngine();
    const std::vector<std::string> problems = dornafuzz::runDocument(data, size, createPiePlot, *text);
    if (problems.empty()) return 0;
    for (const std::string& problem : problems) std::fprintf(stderr, "finding: %s\n", problem.c_str());
    std::abort();
}
