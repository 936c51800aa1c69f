// Characters no picture format can carry as text: the control characters
// but the line break, DEL, and the two code points XML excludes (U+FFFE,
// U+FFFF). The reader refuses them in documents; the SVG writer drops them
// from anything else (a plug-in's text).
#ifndef PIE_RENDER_FORBIDDEN_CHARACTERS_H
#define PIE_RENDER_FORBIDDEN_CHARACTERS_H

#include <cstddef>
#include <string>

namespace pie_render {

struct ForbiddenCharacter {
    std::size_t length = 0;  // in bytes; 0 when the character at hand is allowed
    unsigned codePoint = 0;
};

// The character of valid UTF-8 text that starts at byte `at`.
ForbiddenCharacter forbiddenCharacterAt(const std::string& text, std::size_t at);

}  // namespace pie_render

#endif
