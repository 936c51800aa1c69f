/*
 * dorna_render.h: draw DORNA chart documents from any language, without
 * writing a host.
 *
 * The library reads a chart document (JSON, as docs/chart-document.md
 * describes it), serves it to the DORNA plug-in as a host does, lays the
 * picture out round the plug-in's records and writes it as PNG, SVG or PDF,
 * in memory or to a file. It can also run the chart check and hand back its
 * report. It prints nothing: every message comes back in the result.
 *
 * A CSV or TSV table draws too (docs/chart-document.md, "Data files"), in
 * the default style or the one the options' `style` gives: text whose
 * document_name ends in .csv or .tsv, or that opens with neither "{" nor
 * "[" under a name not ending in .json. Its faults carry the table's line
 * and column; what it says that a reader may not expect (a total row left
 * out, percentages that do not add up to 100) comes back as warnings.
 *
 * Every call returns a result object that the caller owns and releases with
 * dorna_render_result_free. Only when memory for the result itself cannot be
 * had is the answer NULL; every accessor takes NULL and then answers as for
 * DORNA_RENDER_NO_MEMORY.
 *
 * Threads: distinct calls may run at the same time on different threads.
 * Shared between them, and guarded inside the library: the plug-in module,
 * loaded once per path and kept until the process ends, and fontconfig's
 * configuration, set up once. Each thread that calls keeps its own text
 * engine (pango's font map and context) and a pixel buffer of at most 16 MB
 * for its next calls, until the thread ends. Everything else (the document,
 * the plug-in's plot object, the picture) belongs to one call. A result
 * object may be read from any thread, but by one at a time. The library
 * installs no signal handler and changes no process-wide setting.
 *
 * C99; every string is UTF-8 and ends with a NUL byte.
 */
#ifndef DORNA_RENDER_H
#define DORNA_RENDER_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(DORNA_RENDER_BUILDING)
#define DORNA_RENDER_API __declspec(dllexport)
#elif defined(_WIN32)
#define DORNA_RENDER_API
#else
#define DORNA_RENDER_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What became of a call. */
typedef enum dorna_render_status {
    DORNA_RENDER_OK = 0,
    /* The document cannot be drawn: not JSON, or a field the schema refuses.
       The result's message, line, column and path say where. */
    DORNA_RENDER_DOCUMENT_ERROR = 1,
    /* The options ask for something impossible (an unknown format, a size
       or scale out of range). */
    DORNA_RENDER_OPTIONS_ERROR = 2,
    /* The plug-in could not be loaded, or refused or failed the chart. */
    DORNA_RENDER_PLUGIN_ERROR = 3,
    /* The picture could not be written to the file asked for. */
    DORNA_RENDER_OUTPUT_ERROR = 4,
    /* Memory ran out (a picture too large for what is left, among others). */
    DORNA_RENDER_NO_MEMORY = 5,
    /* Anything else the library did not expect; the message says what. */
    DORNA_RENDER_INTERNAL_ERROR = 6
} dorna_render_status;

typedef enum dorna_render_format {
    DORNA_RENDER_FORMAT_PNG = 0,
    DORNA_RENDER_FORMAT_SVG = 1,
    DORNA_RENDER_FORMAT_PDF = 2
} dorna_render_format;

typedef enum dorna_render_svg_unit {
    DORNA_RENDER_SVG_PX = 0, /* sized in px: a browser shows it at the PNG's size */
    DORNA_RENDER_SVG_PT = 1  /* sized in pt: the PDF's size */
} dorna_render_svg_unit;

/* What the command line's options ask of a picture. Fill it with
   dorna_render_options_init, then change what you need: a field left at its
   initial value takes the document's own setting.

   Across versions: the struct's size is the one the caller's compiler saw
   (dorna_render_options_init passes it), and the library reads and writes
   only that many bytes. A caller built against an older header, with fewer
   fields, gets the initial value of every field it lacks; one built against
   a newer header, with more, is refused (DORNA_RENDER_OPTIONS_ERROR) only
   when it sets a field this library does not have.

   Adding a field: at the end only, after every existing one (none is ever
   moved, removed or retyped), and with an initial value whose bytes are all
   zero that keeps what the library did before the field existed. */
typedef struct dorna_render_options {
    /* sizeof(dorna_render_options) as the caller compiled it. Set by
       dorna_render_options_init; 0, or more than 4096, is refused as never
       initialised. */
    uint32_t struct_size;
    dorna_render_format format;     /* PNG */
    dorna_render_svg_unit svg_unit; /* px */
    /* Picture size in pixels (points for SVG in pt and PDF); 0 keeps the
       document's. One side alone keeps the document's aspect ratio. */
    int32_t width;
    int32_t height;
    /* Device pixels per picture pixel, 0.1 to 10; 0 keeps the document's. */
    double scale;
    /* The plug-in to load; NULL finds the one installed with this library. */
    const char* plugin_path;
    /* How messages name the document ("sales.json"), and the PDF title when
       the chart has none; NULL: "document". */
    const char* document_name;
    /* Threads a single large PNG may be encoded on; 0: one. */
    int32_t encode_threads;
    /* With a CSV or TSV text: its style, a chart document without categories
       or series (JSON text, NUL-ended), as pie-render's --style; its faults
       are named "style: PATH: ...". NULL: the default style. Beside a chart
       document it is refused (DORNA_RENDER_DOCUMENT_ERROR). */
    const char* style;
} dorna_render_options;

/* The opaque answer of every call. */
typedef struct dorna_render_result dorna_render_result;

/* Sets every field to its initial value, and struct_size to the size the
   caller compiled. */
#define dorna_render_options_init(options) \
    dorna_render_options_init_sized((options), sizeof *(options))

/* What dorna_render_options_init expands to: zeroes `size` bytes at
   `options` (nothing past them) and stores `size` in struct_size. */
DORNA_RENDER_API void dorna_render_options_init_sized(dorna_render_options* options,
                                                      size_t size);

/* Draws the document `json` (`length` bytes, no NUL needed) as the picture
   the options ask for, in memory: dorna_render_result_data holds the file's
   bytes. `options` may be NULL (all initial values). A NULL `json` with a
   length other than 0, or a NULL `path` below, is DORNA_RENDER_OPTIONS_ERROR. */
DORNA_RENDER_API dorna_render_result* dorna_render_document(const char* json, size_t length,
                                                            const dorna_render_options* options);

/* The same, written to the file `path` (replaced as a whole: written beside
   it under another name, then renamed; no file is left on failure; "-" is a
   file of that name). The result holds no data. */
DORNA_RENDER_API dorna_render_result* dorna_render_document_to_file(
    const char* json, size_t length, const dorna_render_options* options, const char* path);

/* Checks the chart as drawn at its size (the options' size and scale
   apply; the format does not). On DORNA_RENDER_OK the data is the check's
   JSON report and dorna_render_result_fault_count says how many of its
   findings are faults (the rest are information). */
DORNA_RENDER_API dorna_render_result* dorna_check_document(const char* json, size_t length,
                                                           const dorna_render_options* options);

/* The kinds of finding a check's report names (each finding's "kind"), in
   the order the report lists them: how many, and each by its index from 0.
   A kind is a fault or information (what the chart says, not counted
   against it). The strings are the library's own and live as long as it. */
DORNA_RENDER_API size_t dorna_check_kind_count(void);
/* Its name, "label-overlap"; NULL past the last. */
DORNA_RENDER_API const char* dorna_check_kind_name(size_t index);
/* 1 for information, 0 for a fault, -1 past the last. */
DORNA_RENDER_API int32_t dorna_check_kind_information(size_t index);
/* What it reports, in one line, as `pie-render --help` lists it; NULL past
   the last. */
DORNA_RENDER_API const char* dorna_check_kind_summary(size_t index);

/* The call's status; DORNA_RENDER_NO_MEMORY for NULL. */
DORNA_RENDER_API dorna_render_status dorna_render_result_status(const dorna_render_result* result);

/* The message of a failed call, as the command line prints it (the document
   named as the options say); "" after success. Never NULL. */
DORNA_RENDER_API const char* dorna_render_result_message(const dorna_render_result* result);

/* For DORNA_RENDER_DOCUMENT_ERROR: where the fault is. For text that is
   not JSON the line and column (from 1, columns in characters) and an
   empty path; for a field the schema refuses its JSON path
   ("series[1].values[2]") and line and column 0. */
DORNA_RENDER_API int32_t dorna_render_result_line(const dorna_render_result* result);
DORNA_RENDER_API int32_t dorna_render_result_column(const dorna_render_result* result);
DORNA_RENDER_API const char* dorna_render_result_path(const dorna_render_result* result);

/* The bytes made: the picture, or the check's JSON report. NULL with
   *size 0 when there are none. The bytes belong to the result. `size` may
   be NULL. */
DORNA_RENDER_API const unsigned char* dorna_render_result_data(const dorna_render_result* result,
                                                               size_t* size);

/* Faults the check found (0 for every other call). */
DORNA_RENDER_API int32_t dorna_render_result_fault_count(const dorna_render_result* result);

/* Warnings of the call that the command line prints on standard error (a
   font this machine lacks, sizes compressed, ...): how many, and each by its
   index from 0 (NULL past the last). A failed call keeps those given before
   it failed. */
DORNA_RENDER_API size_t dorna_render_result_warning_count(const dorna_render_result* result);
DORNA_RENDER_API const char* dorna_render_result_warning(const dorna_render_result* result,
                                                         size_t index);

/* Releases the result and everything it holds; NULL is allowed. */
DORNA_RENDER_API void dorna_render_result_free(dorna_render_result* result);

/* The library's version, "MAJOR.MINOR.PATCH". */
DORNA_RENDER_API const char* dorna_render_version(void);

#ifdef __cplusplus
}
#endif

#endif
