// The plug-in modules loaded into this process: each path loaded once, when
// first asked for, and kept until the process ends, so that calls on every
// thread share one copy.
#ifndef PIE_RENDER_PLUGIN_MODULES_H
#define PIE_RENDER_PLUGIN_MODULES_H

#include <stdexcept>
#include <string>

#include "document/shown_error.h"
#include "refhost/ref_host.h"

namespace pie_render {

class PluginLoadError : public ShownError {
public:
    using ShownError::ShownError;
};

// The plug-in's entry point at `path`. Throws PluginLoadError ("cannot load
// the plug-in PATH: why"); a path that failed is tried again next time.
CreatePiePlotFn loadPlugin(const std::string& path);

}  // namespace pie_render

#endif
