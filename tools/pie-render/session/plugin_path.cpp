#include "session/plugin_path.h"

#include <filesystem>
#include <system_error>

#include "refhost/ref_host.h"

#ifndef PIE_RENDER_PLUGIN_DIR
#  define PIE_RENDER_PLUGIN_DIR "../lib"
#endif

namespace pie_render {

std::string defaultPluginPath() {
    namespace fs = std::filesystem;
    const fs::path beside = refhost::PluginLibrary::defaultPath();
    std::error_code error;
    if (fs::exists(beside, error)) return beside.string();
    const fs::path installed = beside.parent_path() / PIE_RENDER_PLUGIN_DIR / beside.filename();
    if (fs::exists(installed, error)) return installed.lexically_normal().string();
    return beside.string();
}

}  // namespace pie_render
