// Many chart documents drawn in one process: the plug-in loaded and the font
// machinery started once, documents shared out to threads that each keep
// their own text engine (pango font map and context, see chart_run.h) and
// cairo surfaces. A document that fails is reported with its file name and
// the others go on.
#ifndef PIE_RENDER_BATCH_RUN_H
#define PIE_RENDER_BATCH_RUN_H

#include <ostream>
#include <string>
#include <vector>

#include "engine/chart_run.h"

namespace pie_render {

struct BatchJob {
    std::string document;
    std::string output;
};

// DIR/NAME.EXT for each document (NAME: its file name less ".json"); throws
// UsageError when two documents would write the same picture.
std::vector<BatchJob> planBatch(const std::vector<std::string>& documents,
                                const std::string& outDir, PictureFormat format);

// Makes the folder a batch draws into, and every folder above it that is
// missing (as mkdir -p); throws std::runtime_error naming the one that
// could not be made.
void makeOutputFolder(const std::string& path);

struct BatchSettings {
    PictureRequest request;  // its format set
    std::string pluginPath;
    SvgUnit svgUnit = SvgUnit::px;
    int threads = 1;
    int encodeThreads = 1;  // each PNG's
    bool progress = false;  // one line on `messages`, redrawn: done / total, rate
};

struct BatchOutcome {
    std::size_t drawn = 0, failed = 0;
};

// Draws every job; one line on `messages` for each failure ("FILE: why") and
// each warning.
BatchOutcome runBatch(const std::vector<BatchJob>& jobs, const BatchSettings& settings,
                      std::ostream& messages);

}  // namespace pie_render

#endif
