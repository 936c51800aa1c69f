// Reading a chart document: a cursor over the parsed JSON that knows where it
// stands ("series[1].values[2]"), so every complaint names the place.
#ifndef PIE_RENDER_JSON_READER_H
#define PIE_RENDER_JSON_READER_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "document/shown_error.h"

namespace pie_render {

struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;  // in characters, not bytes
};

// Where a fault of a document lies: a JSON path ("series[1].values[2]") for
// a field the schema refuses, a line and column for text that is not JSON;
// neither (line 0, empty path) for a fault of the whole document.
struct DocumentPlace {
    std::string path;
    std::size_t line = 0;
    std::size_t column = 0;
};

// A document that cannot be drawn. The message names the place ("3:14: ..."
// or "series[1]: ..."), which place() gives as fields; the file name is
// added by whoever knows it (named()).
class DocumentError : public ShownError {
public:
    explicit DocumentError(const std::string& message, DocumentPlace place = {})
        : ShownError(message), place_(std::move(place)) {}
    const DocumentPlace& place() const { return place_; }
    // The same fault, its message led by the document's name.
    DocumentError named(const std::string& name) const;

private:
    DocumentPlace place_;
};
// A document that is not JSON; the message starts "LINE:COLUMN: ".
class SyntaxError : public DocumentError {
public:
    SyntaxError(TextPosition at, const std::string& complaint);
};
// Where byte number `byteCount` (counted from 1, as the parser reports the
// last byte it read) stands in the text.
TextPosition positionOfByte(const std::string& text, std::size_t byteCount);

// Bounds on what a document may hold, so that what it costs to read stays
// proportional to what is drawn.
constexpr std::size_t kMaxDocumentBytes = std::size_t{64} << 20;  // 64 MiB
constexpr std::size_t kMaxStringBytes = 65536;  // each string and key, as written
constexpr int kMaxNesting = 100;                 // arrays and objects within each other

// Parses the text; throws SyntaxError "LINE:COLUMN: ..." for text that is
// not JSON, holds a NUL byte, a number beyond the double range, a string
// longer than kMaxStringBytes or nesting deeper than kMaxNesting.
nlohmann::json parseDocument(const std::string& text);

// "a number", "a string", "an array", ...
std::string describeJsonType(const nlohmann::json& value);

class JsonCursor {
public:
    JsonCursor(const nlohmann::json& value, std::string path);

    const nlohmann::json& value() const { return *value_; }
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& message) const;
    // "expected ACCEPTED, found a number": for values that may take several
    // types, ACCEPTED lists them all.
    [[noreturn]] void failExpecting(const std::string& accepted) const;

    bool isNull() const { return value_->is_null(); }
    bool isString() const { return value_->is_string(); }
    bool isNumber() const { return value_->is_number(); }
    bool isObject() const { return value_->is_object(); }
    bool isArray() const { return value_->is_array(); }

    // An object whose keys are all among `allowed`.
    void expectObject(std::initializer_list<const char*> allowed) const;
    void expectArray() const;
    std::size_t size() const;  // of an array
    JsonCursor at(std::size_t index) const;
    std::optional<JsonCursor> member(const char* key) const;  // of an object

    double number() const;
    // A message names the bound as `maxText` when given, else as "%g" writes it.
    double numberIn(double min, double max, const char* maxText = nullptr) const;
    int32_t wholeNumber(int64_t min, int64_t max) const;
    std::string string() const;
    bool boolean() const;

private:
    const nlohmann::json* value_;
    std::string path_;
};

}  // namespace pie_render

#endif
