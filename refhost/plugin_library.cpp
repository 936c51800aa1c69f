// Loading the plug-in at run time, as a host does.
#include <string>

#include "refhost/ref_host.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <unistd.h>
#endif

namespace refhost {

namespace {

// Finds the plug-in library, loads it and looks up its createPiePlot function. defaultPath names a
// file beside the running executable, or in the current directory if the executable's own path
// cannot be had. The PluginLibrary constructor opens the path it is given and leaves a message in
// error_ when a step fails, so callers test loaded before they use createPiePlot. The function
// pointer is good only while the object lives, because the destructor unloads the library.
std::string directoryOfExecutable() {
#if defined(_WIN32)
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported with the full buffer size, so that length
    // counts as a failure.
    if (length == 0 || length >= MAX_PATH) return ".";
    std::string text(path, length);
    const size_t slash = text.find_last_of("\\/");
#else
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path silently and adds no terminating zero. A full buffer is thus taken
    // as cut, and the length is passed on explicitly.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return ".";
    std::string text(path, static_cast<size_t>(length));
    const size_t slash = text.find_last_of('/');
#endif
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

}  // namespace

std::string PluginLibrary::defaultPath() {
#if defined(_WIN32)
    return directoryOfExecutable() + "\\DORNA.dll";
#else
    return directoryOfExecutable() + "/libDORNA.so";
#endif
}

PluginLibrary::PluginLibrary(const std::string& path) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error_ = "LoadLibraryA failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    handle_ = module;
    create_ = reinterpret_cast<CreatePiePlotFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "createPiePlot")));
    if (create_ == nullptr)
        error_ = "GetProcAddress found no createPiePlot (error " + std::to_string(GetLastError()) + ")";
#else
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why ? why : ("dlopen failed for " + path);
        return;
    }
    // Clears any older message, so that the dlerror below speaks of dlsym.
    dlerror();
    void* symbol = dlsym(handle_, "createPiePlot");
    create_ = reinterpret_cast<CreatePiePlotFn>(symbol);
    if (create_ == nullptr) {
        const char* why = dlerror();
        error_ = why ? why : "no createPiePlot";
    }
#endif
}

PluginLibrary::~PluginLibrary() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

// Tests the function, not the handle: a library that opened without createPiePlot is not loaded,
// though the destructor still closes it.
bool PluginLibrary::loaded() const { return create_ != nullptr; }
const std::string& PluginLibrary::error() const { return error_; }
CreatePiePlotFn PluginLibrary::createPiePlot() const { return create_; }

}  // namespace refhost
