#include "session/plugin_path.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

#include "refhost/ref_host.h"

#ifndef PIE_RENDER_PLUGIN_DIR
#  define PIE_RENDER_PLUGIN_DIR "../lib"
#endif

namespace pie_render {

namespace {

namespace fs = std::filesystem;

const char kAnchor = 0;  // an address inside the file that holds this code

// The folder of the shared library this code was linked into, or of the
// program when it was linked into the program itself (whose name the loader
// does not keep).
fs::path folderOfThisCode(const fs::path& programFolder) {
    Dl_info info{};
    void* found = nullptr;
    if (dladdr1(&kAnchor, &info, &found, RTLD_DL_LINKMAP) == 0 || found == nullptr) return programFolder;
    const char* name = static_cast<const link_map*>(found)->l_name;
    if (name == nullptr || name[0] == '\0') return programFolder;
    std::error_code error;
    const fs::path absolute = fs::absolute(name, error);
    return error ? programFolder : absolute.parent_path();
}

}  // namespace

std::string defaultPluginPath() {
    const fs::path besideProgram = refhost::PluginLibrary::defaultPath();
    const fs::path folder = folderOfThisCode(besideProgram.parent_path());
    const fs::path beside = folder / besideProgram.filename();
    std::error_code error;
    if (fs::exists(beside, error)) return beside.string();
    const fs::path installed = folder / PIE_RENDER_PLUGIN_DIR / besideProgram.filename();
    if (fs::exists(installed, error)) return installed.lexically_normal().string();
    return beside.string();
}

}  // namespace pie_render
