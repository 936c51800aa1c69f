// The C interface over the engine: every call runs a ChartRun inside one
// catch-all, so that no exception reaches the caller and every failure comes
// back as a status with its message.
#include "engine/dorna_render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "check/check_kinds.h"
#include "document/document_limits.h"
#include "document/memory_headroom.h"
#include "document/json_reader.h"
#include "paint/picture_file.h"
#include "engine/chart_run.h"
#include "engine/encode_threads.h"
#include "engine/render_options.h"
#include "session/chart_session.h"
#include "session/plugin_modules.h"

#ifndef DORNA_RENDER_VERSION
// Used only when the build does not define the version itself.
#  define DORNA_RENDER_VERSION "0.0.0"
#endif

// Owns everything a call hands back: the text and data pointers given out by the accessors point
// into these members and last until the result is freed. The defaults describe a success, so a
// call that does not fail never sets the status.
struct dorna_render_result {
    dorna_render_status status = DORNA_RENDER_OK;
    std::string message;
    int32_t line = 0, column = 0;
    std::string path;
    std::string data;
    int32_t faults = 0;
    std::vector<std::string> warnings;
};

namespace {

using pie_render::PictureFormat;
using pie_render::SvgUnit;

// Arguments no call can take; reported as DORNA_RENDER_OPTIONS_ERROR.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one call's options become: `job` says how the chart is read and served, `output` how it is
// drawn. Both can carry the picture format, and runCall copies it across only for drawing.
struct Call {
    pie_render::ChartJob job;
    pie_render::PictureOutput output;
};

// Zero is passed through to mean that no size was asked for. The callers test the result as a
// condition, so zero leaves the request's optional empty.
int32_t side(int32_t value, const char* name) {
    if (value == 0) return 0;
    if (value < pie_render::kMinPictureSide || value > pie_render::kMaxPictureSide)
        throw ArgumentError(std::string(name) + " must be 0 (the document's) or from " +
                            std::to_string(pie_render::kMinPictureSide) + " to " +
                            std::to_string(pie_render::kMaxPictureSide) + ", not " +
                            std::to_string(value));
    return value;
}

// An enumeration's field as the caller stored it: a C caller may store any
// int, which C++ may not read as the enumeration.
template <class Enum>
int rawValue(const Enum& field) {
    static_assert(sizeof(Enum) == sizeof(int), "a C enumeration is an int");
    int value = 0;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

Call readOptions(const dorna_render_options* given) {
    dorna_render_options options;
    switch (pie_render::readCallerOptions(given, options)) {
        case pie_render::CallerOptions::read: break;
        case pie_render::CallerOptions::notInitialised:
            throw ArgumentError("the options are not from dorna_render_options_init (struct_size " +
                                std::to_string(given->struct_size) + ")");
        case pie_render::CallerOptions::unknownField:
            throw ArgumentError("the options set a field this library (" DORNA_RENDER_VERSION
                                ") does not have: struct_size " +
                                std::to_string(given->struct_size) + ", of which it knows " +
                                std::to_string(pie_render::knownOptionsSize()) + " bytes");
    }
    Call call;
    const int format = rawValue(options.format), unit = rawValue(options.svg_unit);
    if (format < DORNA_RENDER_FORMAT_PNG || format > DORNA_RENDER_FORMAT_PDF)
        throw ArgumentError("unknown format " + std::to_string(format));
    if (unit != DORNA_RENDER_SVG_PX && unit != DORNA_RENDER_SVG_PT)
        throw ArgumentError("unknown SVG unit " + std::to_string(unit));
    pie_render::PictureRequest& request = call.job.request;
    if (const int32_t width = side(options.width, "width")) request.width = width;
    if (const int32_t height = side(options.height, "height")) request.height = height;
    if (options.scale != 0) {
        if (!(options.scale >= pie_render::kMinScale && options.scale <= pie_render::kMaxScale))
            throw ArgumentError("scale must be 0 (the document's) or from 0.1 to 10");
        request.scale = options.scale;
    }
    if (options.encode_threads < 0 || options.encode_threads > pie_render::kMaxEncodeThreads)
        throw ArgumentError("encode_threads must be from 0 to " + std::to_string(pie_render::kMaxEncodeThreads));
    call.output.format = format == DORNA_RENDER_FORMAT_SVG   ? PictureFormat::svg
                         : format == DORNA_RENDER_FORMAT_PDF ? PictureFormat::pdf
                                                             : PictureFormat::png;
    call.output.svgUnit = unit == DORNA_RENDER_SVG_PT ? SvgUnit::pt : SvgUnit::px;
    call.output.encodeThreads = pie_render::encodeThreadsFor(
        options.encode_threads > 0 ? std::optional<int>(options.encode_threads) : std::nullopt,
        pie_render::EncodingRun::library);
    if (options.plugin_path != nullptr) call.job.pluginPath = options.plugin_path;
    if (options.document_name != nullptr) call.job.fileName = options.document_name;
    if (options.style != nullptr) call.job.request.data.styleText = options.style;
    return call;
}

std::string documentText(const char* json, std::size_t length) {
    // NULL is accepted with length 0 and becomes an empty text, which is left to the document
    // reader to judge. Otherwise exactly `length` bytes are copied, with no terminator needed.
    if (json == nullptr && length > 0) throw ArgumentError("no document text (NULL)");
    return json == nullptr ? std::string() : std::string(json, length);
}

// Sets a failure; a message that cannot be copied leaves the call out of
// memory.
void fail(dorna_render_result& result, dorna_render_status status, const char* message) noexcept {
    // Swapping with an empty string gives the memory back, which clear() need not do, and leaves
    // no partial output beside a failure. Warnings already collected are kept.
    std::string().swap(result.data);
    result.status = status;
    try {
        result.message = message;
    } catch (...) {
        result.status = DORNA_RENDER_NO_MEMORY;
        std::string().swap(result.message);
    }
}

// Adds the place in the document to the failure. Line and column are capped at INT32_MAX before
// narrowing, so a huge value cannot turn negative.
void failDocument(dorna_render_result& result, const pie_render::DocumentError& error) noexcept {
    fail(result, DORNA_RENDER_DOCUMENT_ERROR, error.what());
    const pie_render::DocumentPlace& place = error.place();
    result.line = int32_t(std::min<std::size_t>(place.line, INT32_MAX));
    result.column = int32_t(std::min<std::size_t>(place.column, INT32_MAX));
    try {
        result.path = place.path;
    } catch (...) {
        // Copying the path can itself run out of memory, and the status then reports that instead
        // of the document error.
        fail(result, DORNA_RENDER_NO_MEMORY, "out of memory");
    }
}

// Only output and memory causes have a status of their own; a drawing fault is reported as
// internal.
dorna_render_status pictureStatus(const pie_render::PictureError& error) {
    switch (error.cause()) {
        case pie_render::PictureError::Cause::output: return DORNA_RENDER_OUTPUT_ERROR;
        case pie_render::PictureError::Cause::memory: return DORNA_RENDER_NO_MEMORY;
        case pie_render::PictureError::Cause::drawing: break;
    }
    return DORNA_RENDER_INTERNAL_ERROR;
}

// Runs `work` on the chart the arguments describe and keeps what it makes
// in a new result; NULL only when the result itself cannot be had.
template <class Work>
dorna_render_result* runCall(const char* json, std::size_t length,
                             const dorna_render_options* options, bool forCheck, Work work,
                             bool needsPath = false, const char* path = nullptr) noexcept {
    auto* result = new (std::nothrow) dorna_render_result;
    if (result == nullptr) return nullptr;
    try {
        Call call = readOptions(options);
        call.job.forCheck = forCheck;
        // A picture's format bounds its size; the check draws none.
        if (!forCheck) call.job.request.format = call.output.format;
        std::string text = documentText(json, length);
        if (needsPath && path == nullptr) throw ArgumentError("no file to write to (NULL)");
        pie_render::ChartRun run(std::move(text), call.job, [result](const std::string& warning) {
            result->warnings.push_back(warning);
        });
        work(run, call, *result);
        run.close();
    } catch (const pie_render::DocumentError& error) {
        failDocument(*result, error);
    } catch (const ArgumentError& error) {
        fail(*result, DORNA_RENDER_OPTIONS_ERROR, error.what());
    } catch (const pie_render::UsageError& error) {
        fail(*result, DORNA_RENDER_OPTIONS_ERROR, error.what());
    } catch (const pie_render::PluginLoadError& error) {
        fail(*result, DORNA_RENDER_PLUGIN_ERROR, error.what());
    } catch (const pie_render::SessionError& error) {
        fail(*result, DORNA_RENDER_PLUGIN_ERROR, error.what());
    } catch (const pie_render::PictureError& error) {
        fail(*result, pictureStatus(error), error.what());
    } catch (const std::bad_alloc& error) {
        // A shortage found before the work began names what it needed.
        fail(*result, DORNA_RENDER_NO_MEMORY,
             dynamic_cast<const pie_render::MemoryShortage*>(&error) ? error.what() : "out of memory");
    } catch (const std::exception& error) {
        fail(*result, DORNA_RENDER_INTERNAL_ERROR, error.what());
    } catch (...) {
        fail(*result, DORNA_RENDER_INTERNAL_ERROR, "an unknown fault");
    }
    return result;
}

}  // namespace

extern "C" {

dorna_render_result* dorna_render_document(const char* json, size_t length,
                                           const dorna_render_options* options) {
    // The picture's bytes are moved into the result, which then owns them.
    return runCall(json, length, options, false,
                   [](const pie_render::ChartRun& run, const Call& call, dorna_render_result& result) {
                       result.data = run.drawPicture(call.output);
                   });
}

dorna_render_result* dorna_render_document_to_file(const char* json, size_t length,
                                                   const dorna_render_options* options,
                                                   const char* path) {
    // The two last arguments make runCall refuse a NULL path before the lambda runs, so the path
    // can be turned into a string there. On success the result's data stays empty.
    return runCall(json, length, options, false,
                   [path](const pie_render::ChartRun& run, const Call& call, dorna_render_result&) {
                       pie_render::PictureOutput output = call.output;
                       // The engine reads "-" as standard output; here it is a file.
                       output.path = std::string(path) == pie_render::kStandardStream
                                         ? std::string("./") + path
                                         : std::string(path);
                       run.writePicture(output);
                   },
                   true, path);
}

dorna_render_result* dorna_check_document(const char* json, size_t length,
                                          const dorna_render_options* options) {
    // Marking the call as a check leaves the request without a format, so no format's size limit
    // applies. Faults found in the chart are counted, not treated as failures: the status is still
    // OK and the data holds the JSON report.
    return runCall(json, length, options, true,
                   [](const pie_render::ChartRun& run, const Call&, dorna_render_result& result) {
                       pie_render::CheckOutcome outcome = run.check(true);
                       // The count is capped rather than allowed to wrap when narrowed.
                       result.faults = int32_t(std::min<std::size_t>(outcome.faults, INT32_MAX));
                       result.data = std::move(outcome.report);
                   });
}

// A NULL result arises only when the result could not be allocated, so it reads as out of memory.
// The other accessors accept NULL too.
dorna_render_status dorna_render_result_status(const dorna_render_result* result) {
    return result == nullptr ? DORNA_RENDER_NO_MEMORY : result->status;
}

// The text belongs to the result and must not be used after it is freed. After a success it is
// empty, not NULL.
const char* dorna_render_result_message(const dorna_render_result* result) {
    return result == nullptr ? "out of memory" : result->message.c_str();
}

// Stays 0 unless the failure was a document error that had a place.
int32_t dorna_render_result_line(const dorna_render_result* result) {
    return result == nullptr ? 0 : result->line;
}

int32_t dorna_render_result_column(const dorna_render_result* result) {
    return result == nullptr ? 0 : result->column;
}

const char* dorna_render_result_path(const dorna_render_result* result) {
    return result == nullptr ? "" : result->path.c_str();
}

// The bytes may contain zeros, as a PNG does, so the length must come from `size`. Empty data
// gives NULL and a size of 0, and `size` itself may be NULL.
const unsigned char* dorna_render_result_data(const dorna_render_result* result, size_t* size) {
    const bool none = result == nullptr || result->data.empty();
    if (size != nullptr) *size = none ? 0 : result->data.size();
    return none ? nullptr : reinterpret_cast<const unsigned char*>(result->data.data());
}

int32_t dorna_render_result_fault_count(const dorna_render_result* result) {
    return result == nullptr ? 0 : result->faults;
}

size_t dorna_render_result_warning_count(const dorna_render_result* result) {
    return result == nullptr ? 0 : result->warnings.size();
}

// Indexes run from 0 to the count less one; anything beyond gives NULL, as does a NULL result.
const char* dorna_render_result_warning(const dorna_render_result* result, size_t index) {
    if (result == nullptr || index >= result->warnings.size()) return nullptr;
    return result->warnings[index].c_str();
}

// Ends the life of every pointer obtained from the result. NULL is accepted, since deleting it
// does nothing.
void dorna_render_result_free(dorna_render_result* result) { delete result; }

size_t dorna_check_kind_count(void) { return pie_render::kCheckKindCount; }

const char* dorna_check_kind_name(size_t index) {
    return index < pie_render::kCheckKindCount ? pie_render::kCheckKinds[index].name : nullptr;
}

int32_t dorna_check_kind_information(size_t index) {
    return index < pie_render::kCheckKindCount ? int32_t(pie_render::kCheckKinds[index].information) : -1;
}

const char* dorna_check_kind_summary(size_t index) {
    return index < pie_render::kCheckKindCount ? pie_render::kCheckKinds[index].summary : nullptr;
}

// A string literal, valid for as long as the library is loaded and not to be freed.
const char* dorna_render_version(void) { return DORNA_RENDER_VERSION; }

}  // extern "C"
