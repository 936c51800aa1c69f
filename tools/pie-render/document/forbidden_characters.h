// Characters no picture format carries as text alike: the control
// characters but the line break (C0, DEL and C1), and the 66 code points
// Unicode sets apart as noncharacters (U+FDD0 to U+FDEF and the last two of
// every plane, U+FFFE, U+10FFFF, ...: XML excludes two of them and PDF's
// text all). The reader refuses them in documents, with their place; the
// SVG writer drops them from anything else (a plug-in's text).
#ifndef PIE_RENDER_FORBIDDEN_CHARACTERS_H
#define PIE_RENDER_FORBIDDEN_CHARACTERS_H

#include <cstddef>
#include <string>

namespace pie_render {

struct ForbiddenCharacter {
    std::size_t length = 0;  // in bytes; 0 when the character at hand is allowed
    unsigned codePoint = 0;
    bool noncharacter = false;  // else a control character
};

// The character of UTF-8 text that starts at byte `at` (a byte that starts
// no character is allowed here: the reader has refused it already).
ForbiddenCharacter forbiddenCharacterAt(const std::string& text, std::size_t at);

// "control character U+001B" or "noncharacter U+FDD0".
std::string describeForbidden(const ForbiddenCharacter& forbidden);

}  // namespace pie_render

#endif
