/*
 * Wraps lines of styled text greedily at spaces to a given width and cuts what still does not fit.
 * relaidText takes one input line at a time: wordsOf scales its fonts and splits it into words,
 * the words are joined while widthOf says they fit, and ellipsised shortens any line that stays
 * too wide. The finished lines are then strung together as one run list. Each width comes from
 * TextWidths, whose caches fill as texts are asked for, so trying the same prefix or word again
 * costs a lookup and no layout.
 */
#include "picture/label_text.h"

#include <algorithm>
#include <cmath>

#include "session/host_records.h"

namespace pie_render {

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";

using Parts = std::vector<TextRun>;  // a stretch of text, each part in its font

double widthOf(const Parts& parts, TextWidths& widths) {
    double width = 0;
    for (const TextRun& part : parts) width += widths.of(part.font, part.text);
    return width;
}

// Counts the bytes that do not continue a UTF-8 sequence, so "é", two bytes long, counts as one.
std::size_t characterCount(const Parts& parts) {
    std::size_t count = 0;
    for (const TextRun& part : parts)
        for (unsigned char byte : part.text) count += (byte & 0xC0) != 0x80;
    return count;
}

// The first `count` characters (UTF-8) of the parts.
Parts firstCharacters(const Parts& parts, std::size_t count) {
    Parts kept;
    for (const TextRun& part : parts) {
        if (count == 0) break;
        std::size_t end = 0;
        while (end < part.text.size() && count > 0) {
            ++end;
            while (end < part.text.size() && (static_cast<unsigned char>(part.text[end]) & 0xC0) == 0x80) ++end;
            --count;
        }
        kept.push_back({part.font, part.text.substr(0, end)});
    }
    return kept;
}

// Neighbours in the same font become one run, so they are measured as a single string. Colour is
// compared too, since a merged run can hold only one.
void append(Parts& parts, const Parts& more) {
    for (const TextRun& part : more) {
        if (!parts.empty() && parts.back().font.family == part.font.family &&
            parts.back().font.height == part.font.height && parts.back().font.weight == part.font.weight &&
            parts.back().font.italic == part.font.italic && parts.back().font.colour == part.font.colour)
            parts.back().text += part.text;
        else
            parts.push_back(part);
    }
}

// The most characters of `parts` that fit `room` with "…" after them, found
// by halving; the ellipsis takes the last part's font.
Parts ellipsised(const Parts& parts, double room, TextWidths& widths, bool* bare) {
    const refhost::Font font = parts.empty() ? defaultFrameFont() : parts.back().font;
    const double tail = widths.of(font, kEllipsis);
    // The search keeps `fits` as a count that fits, or an untested 0, and `tooMany` as one that
    // does not; starting one past the end lets the whole text be kept. With 10 characters of which
    // 4 fit, it tries 5, 2, 3, 4 and stops at 4.
    std::size_t fits = 0, tooMany = characterCount(parts) + 1;
    while (tooMany - fits > 1) {
        const std::size_t middle = fits + (tooMany - fits) / 2;
        (widthOf(firstCharacters(parts, middle), widths) + tail <= room ? fits : tooMany) = middle;
    }
    // Even the first character was too wide, so the ellipsis stands alone and may itself exceed
    // `room`.
    if (fits == 0) *bare = true;
    Parts kept = firstCharacters(parts, fits);
    while (!kept.empty() && !kept.back().text.empty() && kept.back().text.back() == ' ') kept.back().text.pop_back();
    append(kept, {{font, kEllipsis}});
    return kept;
}

// The line's words, each with the space before it (none for the first).
struct Word {
    Parts space, text;
};

std::vector<Word> wordsOf(const TextLine& line, double scale) {
    // Words are not closed at the end of a run, so one that changes font midway stays whole, with
    // a part for each font.
    std::vector<Word> words(1);
    for (const TextRun& run : line.runs) {
        refhost::Font font = run.font;
        font.height = int32_t(std::max(1.0, std::floor(font.height * scale)));
        std::size_t start = 0;
        while (start <= run.text.size()) {
            const std::size_t space = run.text.find(' ', start);
            const std::size_t end = space == std::string::npos ? run.text.size() : space;
            if (end > start) append(words.back().text, {{font, run.text.substr(start, end - start)}});
            if (space == std::string::npos) break;
            if (!words.back().text.empty()) words.push_back({});
            // Consecutive spaces gather before the same word, so "a  b" keeps both if it stays on
            // one line. Leading spaces go to the first word, where relaidText does not read them.
            append(words.back().space, {{font, " "}});
            start = space + 1;
        }
    }
    // Trailing spaces leave a word without text; a blank line ends with no words at all.
    if (words.back().text.empty()) words.pop_back();
    return words;
}

}  // namespace

double TextWidths::of(const refhost::Font& font, const std::string& text) {
    // Colour is left out of the key because it does not change an advance.
    const auto key = std::make_tuple(font.family, font.height, font.weight, font.italic, text);
    const auto found = widths_.find(key);
    if (found != widths_.end()) return found->second;
    HostRecords scratch;
    scratch.frame(frameBox(0, 0, 0, 0), {{font, text}});
    // The advance, not the ink: pieces measured apart add up to the line.
    double width = 0;
    const FrameLayout layout = engine_.layOut(scratch.records());
    for (const TextLine& line : layout.lines) {
        PangoRectangle logical;
        pango_layout_get_extents(line.layout.get(), nullptr, &logical);
        // Pango counts 1024 units to one: a logical width of 20480 at a line scale of 0.5 gives
        // 10.
        width = std::max(width, double(logical.width) * line.scale / PANGO_SCALE);
    }
    return widths_[key] = width;
}

const FrameLayout& TextWidths::layoutOf(const std::vector<const DisplayRecord*>& frame) {
    std::string key = frameContentKey(frame);
    const auto found = layouts_.find(key);
    if (found != layouts_.end()) return found->second;
    // Map entries stay put as others are added, so the returned reference holds as long as this
    // object.
    return layouts_.emplace(std::move(key), engine_.layOut(frame)).first->second;
}

RelaidText relaidText(const std::vector<TextLine>& lines, double room, std::size_t maxLines, double scale,
                      TextWidths& widths) {
    RelaidText result;
    std::vector<Parts> out;
    for (const TextLine& line : lines) {
        const std::vector<Word> words = wordsOf(line, scale);
        std::vector<Parts> wrapped(1);
        for (std::size_t w = 0; w < words.size(); ++w) {
            // Taken anew for each word, because the push_back below can move the lines.
            Parts& current = wrapped.back();
            Parts joined = current;
            if (!current.empty()) append(joined, words[w].space);
            append(joined, words[w].text);
            // An empty line accepts its word whatever the width; the pass after this loop shortens
            // one that is too wide.
            if (current.empty() || widthOf(joined, widths) <= room) {
                current = joined;
                continue;
            }
            if (wrapped.size() == maxLines) {
                // No line left: the last one holds what it can, then "…".
                Parts rest = joined;
                for (std::size_t more = w + 1; more < words.size() && widthOf(rest, widths) <= room; ++more) {
                    append(rest, words[more].space);
                    append(rest, words[more].text);
                }
                current = ellipsised(rest, room, widths, &result.bare);
                result.shortened = true;
                break;
            }
            // The space before the word is dropped at the break.
            wrapped.push_back(words[w].text);
        }
        for (Parts& piece : wrapped) {
            if (widthOf(piece, widths) > room) {
                piece = ellipsised(piece, room, widths, &result.bare);
                result.shortened = true;
            }
            result.width = std::max(result.width, widthOf(piece, widths));
            out.push_back(std::move(piece));
        }
    }
    for (std::size_t l = 0; l < out.size(); ++l) {
        // A blank line still needs a run, to carry its line break and keep its place.
        if (out[l].empty()) out[l].push_back({lines.empty() || lines[0].runs.empty() ? defaultFrameFont() : lines[0].runs[0].font, ""});
        for (const TextRun& part : out[l]) result.runs.push_back({part.font, part.text});
        if (l + 1 < out.size()) result.runs.back().text += "\n";
    }
    return result;
}

}  // namespace pie_render
