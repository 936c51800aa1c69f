// UTF-8 as the tool reads it, and user text as every message shows it: a
// file name, a cell, a key or a piece of a document echoed back must not
// break the message (invalid bytes, a character cut in two) or the terminal
// it is printed on (control characters, escape sequences).
#ifndef PIE_RENDER_UTF8_TEXT_H
#define PIE_RENDER_UTF8_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace pie_render {

struct Utf8Character {
    std::size_t length = 0;  // in bytes; 0 when no UTF-8 character starts there
    char32_t codePoint = 0;
};

// The character that starts at byte `at`; length 0 for a stray continuation
// byte, a sequence cut short, an overlong form, a surrogate, or a code
// point past U+10FFFF.
Utf8Character decodeUtf8(std::string_view text, std::size_t at);

// C0 controls, DEL, C1 controls (U+0080 to U+009F: U+009B opens a terminal
// sequence as ESC [ does) and the marks that reorder a line's direction.
bool isControlForDisplay(char32_t codePoint);

// The text fit to be echoed in a message: valid UTF-8, each byte that is not
// part of a character replaced by U+FFFD, every character isControlForDisplay
// names written as an escape ("\n", "\t", "\r", else "\u001B").
std::string shownText(std::string_view text);

}  // namespace pie_render

#endif
