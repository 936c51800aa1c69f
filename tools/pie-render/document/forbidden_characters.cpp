#include "document/forbidden_characters.h"

namespace pie_render {

ForbiddenCharacter forbiddenCharacterAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(at);
    if ((first < 0x20 && first != '\n') || first == 0x7F) return {1, first};
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
    if (first == 0xEF && at + 2 < text.size() && byte(at + 1) == 0xBF && (byte(at + 2) & 0xFEu) == 0xBE)
        return {3, 0xFFFEu + (byte(at + 2) & 1u)};
    return {};
}

}  // namespace pie_render
