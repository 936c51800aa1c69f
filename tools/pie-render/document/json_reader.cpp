#include "document/json_reader.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "document/forbidden_characters.h"
#include "document/utf8_text.h"

namespace pie_render {

namespace {

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// A key is the document's own text: shown as messages show it.
std::string joinPath(const std::string& parent, const std::string& key) {
    return parent.empty() ? shownText(key) : parent + "." + shownText(key);
}

std::string formatLimit(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The parser's own description, without its "[json.exception...] parse error
// at line 1, column 5: " prefix (we give the place ourselves).
std::string parserComplaint(const std::string& what) {
    const std::size_t syntax = what.find("syntax error");
    if (syntax != std::string::npos) return what.substr(syntax);
    const std::size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Where the string token starting at `open` (its opening quote) ends: one
// past its closing quote. The text is known to be valid JSON.
std::size_t endOfString(const std::string& text, std::size_t open) {
    std::size_t i = open + 1;
    while (text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    return i + 1;
}

std::size_t skipSpace(const std::string& text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}

TextPosition placeOf(const std::string& text, std::size_t offset) {
    return positionOfByte(text, offset + 1);
}

std::string shownPlace(TextPosition at) {
    return std::to_string(at.line) + ":" + std::to_string(at.column);
}

// The parser keeps the last of duplicate keys; a document that says one
// thing twice is refused instead, at the second key. One pass over text the
// parser has accepted: a string followed by ':' is a key of the innermost
// object, compared once unescaped.
void refuseDuplicateKeys(const std::string& text) {
    std::vector<std::map<std::string, std::size_t>> objects;  // keys seen, with their offsets
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{') objects.emplace_back();
        if (c == '}') objects.pop_back();
        if (c != '"') {
            ++i;
            continue;
        }
        const std::size_t end = endOfString(text, i);
        const std::size_t next = skipSpace(text, end);
        if (next < text.size() && text[next] == ':' && !objects.empty()) {
            const std::string key = nlohmann::json::parse(text.begin() + std::ptrdiff_t(i),
                                                          text.begin() + std::ptrdiff_t(end))
                                        .get<std::string>();
            const auto [earlier, fresh] = objects.back().emplace(key, i);
            if (!fresh)
                throw SyntaxError(placeOf(text, i), "duplicate key \"" + shownText(key) + "\" (first given at " +
                                                       shownPlace(placeOf(text, earlier->second)) + ")");
        }
        i = end;
    }
}

// The first character of the text no picture can carry: its code point and
// its place in characters.
std::optional<std::pair<ForbiddenCharacter, std::size_t>> firstForbiddenCharacter(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(static_cast<unsigned char>(text[i]))) continue;
        ++characters;
        const ForbiddenCharacter forbidden = forbiddenCharacterAt(text, i);
        if (forbidden.length > 0) return std::pair(forbidden, characters);
    }
    return std::nullopt;
}

// The parser's DOM builder, with its errors placed: a syntax error where the
// parser stopped, a number beyond the double range (which the parser reports
// as no syntax error and without a place) at the number's first character.
struct PlacedParseError {
    std::size_t offset;  // from 0
    std::string complaint;
};

class PlacedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    PlacedDomParser(nlohmann::json& result, const std::string& text)
        : json_sax_dom_parser(result, true), text_(text) {}

    // Hides the base's: sax_parse calls the handler of its static type.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        const std::string what = error.what();
        if (what.find("number overflow") != std::string::npos)
            throw PlacedParseError{position > token.size() ? position - token.size() : 0,
                                   "the number " + token +
                                       " is beyond the range of numbers (about 1.8e308)"};
        throw PlacedParseError{position > 0 ? position - 1 : 0,
                               withTokenShown(parserComplaint(what), token, position)};
    }

private:
    // The parser echoes the bytes it last read as they are: the last
    // character may be cut in two and any byte may be invalid or a
    // terminal's escape. The echo is completed to its character's end and
    // shown as every message shows text.
    std::string withTokenShown(std::string complaint, const std::string& token,
                               std::size_t position) const {
        const std::string echo = "last read: '" + token + "'";
        const std::size_t at = complaint.find(echo);
        if (at == std::string::npos) return shownText(complaint);
        std::string whole = token;
        for (std::size_t i = position; i < text_.size() && i < position + 3 &&
                                       isContinuationByte(static_cast<unsigned char>(text_[i]));
             ++i)
            whole += text_[i];
        return shownText(complaint.substr(0, at)) + "last read: '" + shownText(whole) + "'" +
               shownText(complaint.substr(at + echo.size()));
    }

    const std::string& text_;
};

// One pass before parsing, so neither the parser nor anything after it meets
// a NUL byte (which would otherwise end the text unnoticed), a string or key
// longer than kMaxStringBytes, or nesting deeper than kMaxNesting.
void refuseUnboundedText(const std::string& text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw SyntaxError(placeOf(text, nul), "a NUL byte (a chart document is text)");
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                throw SyntaxError(placeOf(text, i), "arrays and objects nested more than " +
                                  std::to_string(kMaxNesting) + " deep");
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '"') {
            std::size_t end = i + 1;  // the closing quote, or the end of an unterminated string
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            if (end - i - 1 > kMaxStringBytes)
                throw SyntaxError(placeOf(text, i), "a string of more than " +
                                  std::to_string(kMaxStringBytes) + " bytes (the most a string may hold)");
            i = end;
        }
    }
}

}  // namespace

DocumentError DocumentError::named(const std::string& name) const {
    // A place in the text reads "name:3:14: ...", a path "name: series[1]: ...".
    return DocumentError(name + (place_.line > 0 ? ":" : ": ") + what(), place_);
}

SyntaxError::SyntaxError(TextPosition at, const std::string& complaint)
    : DocumentError(shownPlace(at) + ": " + complaint, {"", at.line, at.column}) {}

TextPosition positionOfByte(const std::string& text, std::size_t byteCount) {
    const std::size_t end = std::min(byteCount > 0 ? byteCount - 1 : 0, text.size());
    TextPosition position;
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if (!isContinuationByte(byte)) {
            ++position.column;
        }
    }
    return position;
}

nlohmann::json parseDocument(const std::string& text) {
    refuseUnboundedText(text);
    nlohmann::json document;
    try {
        PlacedDomParser parser(document, text);
        nlohmann::json::sax_parse(text, &parser);
    } catch (const PlacedParseError& error) {
        throw SyntaxError(placeOf(text, error.offset), error.complaint);
    }
    refuseDuplicateKeys(text);
    return document;
}

std::string describeJsonType(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

JsonCursor::JsonCursor(const nlohmann::json& value, std::string path)
    : value_(&value), path_(std::move(path)) {}

void JsonCursor::fail(const std::string& message) const {
    throw DocumentError(path_.empty() ? message : path_ + ": " + message, {path_});
}

void JsonCursor::failExpecting(const std::string& accepted) const {
    fail("expected " + accepted + ", found " + describeJsonType(*value_));
}

void JsonCursor::expectObject(std::initializer_list<const char*> allowed) const {
    if (!value_->is_object()) fail("expected an object, found " + describeJsonType(*value_));
    for (const auto& item : value_->items()) {
        bool known = false;
        for (const char* key : allowed) known = known || item.key() == key;
        if (known) continue;
        std::string list;
        for (const char* key : allowed) list += (list.empty() ? "" : ", ") + std::string(key);
        JsonCursor(item.value(), joinPath(path_, item.key()))
            .fail("unknown field (expected one of: " + list + ")");
    }
}

void JsonCursor::expectArray() const {
    if (!value_->is_array()) fail("expected an array, found " + describeJsonType(*value_));
}

std::size_t JsonCursor::size() const {
    expectArray();
    return value_->size();
}

JsonCursor JsonCursor::at(std::size_t index) const {
    expectArray();
    return JsonCursor((*value_)[index], path_ + "[" + std::to_string(index) + "]");
}

std::optional<JsonCursor> JsonCursor::member(const char* key) const {
    const auto found = value_->find(key);
    if (found == value_->end()) return std::nullopt;
    return JsonCursor(*found, joinPath(path_, key));
}

double JsonCursor::number() const {
    if (!value_->is_number()) fail("expected a number, found " + describeJsonType(*value_));
    const double result = value_->get<double>();
    if (!std::isfinite(result)) fail("expected a finite number");
    return result;
}

double JsonCursor::numberIn(double min, double max, const char* maxText) const {
    const double result = number();
    if (result < min || result > max)
        fail("expected a number from " + formatLimit(min) + " to " +
             (maxText != nullptr ? std::string(maxText) : formatLimit(max)) +
             ", found " + formatLimit(result));
    return result;
}

int32_t JsonCursor::wholeNumber(int64_t min, int64_t max) const {
    const double result = number();
    if (std::floor(result) != result) fail("expected a whole number, found " + formatLimit(result));
    if (result < static_cast<double>(min) || result > static_cast<double>(max))
        fail("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
             ", found " + formatLimit(result));
    return static_cast<int32_t>(result);
}

std::string JsonCursor::string() const {
    if (!value_->is_string()) fail("expected a string, found " + describeJsonType(*value_));
    std::string text = value_->get<std::string>();
    if (const auto forbidden = firstForbiddenCharacter(text))
        fail(describeForbidden(forbidden->first) + " at character " + std::to_string(forbidden->second) +
             (forbidden->first.noncharacter
                  ? " (a code point Unicode keeps out of text: no font draws it and a PDF cannot hold it)"
                  : " (text may hold line breaks, \"\\n\", but no other control characters)"));
    return text;
}

bool JsonCursor::boolean() const {
    if (!value_->is_boolean()) fail("expected true or false, found " + describeJsonType(*value_));
    return value_->get<bool>();
}

}  // namespace pie_render
