#include "session/plugin_modules.h"

#include <map>
#include <memory>
#include <mutex>

namespace pie_render {

CreatePiePlotFn loadPlugin(const std::string& path) {
    static std::mutex mutex;
    // Never destroyed: a module stays loaded while any thread may still run
    // its code, up to the process's end.
    static auto* modules = new std::map<std::string, std::unique_ptr<refhost::PluginLibrary>>;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto known = modules->find(path);
    if (known != modules->end()) return known->second->createPiePlot();
    auto module = std::make_unique<refhost::PluginLibrary>(path);
    if (!module->loaded())
        throw PluginLoadError("cannot load the plug-in " + path + ": " + module->error());
    const CreatePiePlotFn create = module->createPiePlot();
    modules->emplace(path, std::move(module));
    return create;
}

}  // namespace pie_render
