#include "document/forbidden_characters.h"

#include <cstdio>

#include "document/utf8_text.h"

namespace pie_render {

ForbiddenCharacter forbiddenCharacterAt(const std::string& text, std::size_t at) {
    const Utf8Character character = decodeUtf8(text, at);
    const char32_t c = character.codePoint;
    if (character.length == 0) return {};
    if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) return {character.length, unsigned(c), false};
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFEu) == 0xFFFEu)
        return {character.length, unsigned(c), true};
    return {};
}

std::string describeForbidden(const ForbiddenCharacter& forbidden) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", forbidden.codePoint);
    return std::string(forbidden.noncharacter ? "noncharacter " : "control character ") + code;
}

}  // namespace pie_render
