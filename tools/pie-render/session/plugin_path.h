// Where the engine looks for the plug-in when it is not told.
#ifndef PIE_RENDER_PLUGIN_PATH_H
#define PIE_RENDER_PLUGIN_PATH_H

#include <string>

namespace pie_render {

// Beside the file that holds this code (pie-render, or the shared engine
// library), else where an install puts the plug-in relative to it
// (PIE_RENDER_PLUGIN_DIR, for example ../lib from bin), so an installed or
// copied tree finds its own plug-in wherever it lies. When neither exists,
// the path beside that file, for the message.
std::string defaultPluginPath();

}  // namespace pie_render

#endif
