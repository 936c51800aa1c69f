// The tool's failures: each message, whatever user text it echoes (a file
// name, an option, a cell, a key), is stored as shownText makes it, so that
// no caller prints invalid UTF-8 or a terminal's escape.
#ifndef PIE_RENDER_SHOWN_ERROR_H
#define PIE_RENDER_SHOWN_ERROR_H

#include <stdexcept>
#include <string>

#include "document/utf8_text.h"

namespace pie_render {

class ShownError : public std::runtime_error {
public:
    explicit ShownError(const std::string& message) : std::runtime_error(shownText(message)) {}
};

}  // namespace pie_render

#endif
