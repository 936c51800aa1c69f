// Where pie-render looks for the plug-in when no --plugin is given.
#ifndef PIE_RENDER_PLUGIN_PATH_H
#define PIE_RENDER_PLUGIN_PATH_H

#include <string>

namespace pie_render {

// Beside the running pie-render (a build folder), else where an install
// puts the plug-in relative to it (PIE_RENDER_PLUGIN_DIR, for example
// ../lib), so an installed or copied tree finds its own plug-in wherever it
// lies. When neither exists, the path beside pie-render, for the message.
std::string defaultPluginPath();

}  // namespace pie_render

#endif
