/* The C interface as a C99 program sees it: a chart drawn from a string in
   each format, a document's faults with their places, bad arguments, and
   every accessor on NULL. */
#include <stdio.h>
#include <string.h>

#include "c_expect.h"
#include "dorna_render.h"

static const char kChart[] =
    "{\"width\": 320, \"height\": 240, \"categories\": [\"Tea\", \"Coffee\", \"Water\"],"
    " \"series\": [{\"name\": \"Drinks\", \"values\": [3, 2, 1]}]}";

/* The length is strlen's, so the closing NUL is not part of the document. The caller owns the
   result and has to free it. */
static dorna_render_result* draw(const char* json, dorna_render_format format) {
    dorna_render_options options;
    dorna_render_options_init(&options);
    options.format = format;
    return dorna_render_document(json, strlen(json), &options);
}

/* The data is bytes with a length, not a C string, so the size is compared before memcmp reads:
   data shorter than the head answers 0 instead of being read past its end. */
static int startsWith(const unsigned char* data, size_t size, const char* head) {
    const size_t length = strlen(head);
    return data != NULL && size >= length && memcmp(data, head, length) == 0;
}

static void drawsEachFormat(void) {
    static const struct {
        dorna_render_format format;
        /* strlen can measure these heads because none holds a zero byte; the PNG signature counts
           8. */
        const char* head;
    } cases[] = {{DORNA_RENDER_FORMAT_PNG, "\x89PNG\r\n\x1a\n"},
                 {DORNA_RENDER_FORMAT_SVG, "<?xml"},
                 {DORNA_RENDER_FORMAT_PDF, "%PDF-"}};
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        dorna_render_result* result = draw(kChart, cases[i].format);
        size_t size = 0;
        const unsigned char* data = dorna_render_result_data(result, &size);
        EXPECT(dorna_render_result_status(result) == DORNA_RENDER_OK);
        EXPECT(strcmp(dorna_render_result_message(result), "") == 0);
        EXPECT(startsWith(data, size, cases[i].head));
        /* A bare file header would pass the check above; this asks for more than that. */
        EXPECT(size > 200);
        EXPECT(dorna_render_result_fault_count(result) == 0);
        /* The bytes belong to the result, so it is released after the last look at data. */
        dorna_render_result_free(result);
    }
}

static void placesASyntaxError(void) {
    /* The value of "width" is missing: the parser stops at the comma. */
    dorna_render_result* result = draw("{\n  \"width\": ,\n}", DORNA_RENDER_FORMAT_PNG);
    /* Starts at 1 so that the last check sees the accessor itself set it to 0. */
    size_t size = 1;
    EXPECT(dorna_render_result_status(result) == DORNA_RENDER_DOCUMENT_ERROR);
    EXPECT(dorna_render_result_line(result) == 2);
    /* Two spaces, "width" in its quotes (columns 3 to 9), the colon at 10, a space at 11, the
       comma at 12. */
    EXPECT(dorna_render_result_column(result) == 12);
    EXPECT(strcmp(dorna_render_result_path(result), "") == 0);
    EXPECT(strncmp(dorna_render_result_message(result), "document:2:12: ", 15) == 0);
    EXPECT(dorna_render_result_data(result, &size) == NULL && size == 0);
    dorna_render_result_free(result);
}

static void namesTheFieldTheSchemaRefuses(void) {
    static const char bad[] =
        "{\"categories\": [\"A\", \"B\"], \"series\": [{\"values\": [1, \"two\"]}]}";
    dorna_render_options options;
    dorna_render_result* result;
    dorna_render_options_init(&options);
    /* The message has to begin with this name in place of the default "document". */
    options.document_name = "drinks.json";
    result = dorna_render_document(bad, strlen(bad), &options);
    EXPECT(dorna_render_result_status(result) == DORNA_RENDER_DOCUMENT_ERROR);
    EXPECT(strcmp(dorna_render_result_path(result), "series[0].values[1]") == 0);
    EXPECT(dorna_render_result_line(result) == 0 && dorna_render_result_column(result) == 0);
    EXPECT(strncmp(dorna_render_result_message(result), "drinks.json: series[0].values[1]: ", 34) ==
           0);
    dorna_render_result_free(result);
}

static void refusesBadArguments(void) {
    dorna_render_options options;
    dorna_render_result* result;
    dorna_render_options_init(&options);
    /* Just past the upper limit of 10. */
    options.scale = 11;
    result = dorna_render_document(kChart, strlen(kChart), &options);
    EXPECT(dorna_render_result_status(result) == DORNA_RENDER_OPTIONS_ERROR);
    dorna_render_result_free(result);

    /* The NULL options are allowed, so the refusal can come from the NULL text with a length of 5
       alone. */
    result = dorna_render_document(NULL, 5, NULL);
    EXPECT(dorna_render_result_status(result) == DORNA_RENDER_OPTIONS_ERROR);
    dorna_render_result_free(result);

    result = dorna_render_document_to_file(kChart, strlen(kChart), NULL, NULL);
    EXPECT(dorna_render_result_status(result) == DORNA_RENDER_OPTIONS_ERROR);
    dorna_render_result_free(result);
}

static void answersForNull(void) {
    /* Any value but 0 would do: the accessor must overwrite it even without a result. */
    size_t size = 7;
    EXPECT(dorna_render_result_status(NULL) == DORNA_RENDER_NO_MEMORY);
    EXPECT(dorna_render_result_message(NULL) != NULL);
    EXPECT(strcmp(dorna_render_result_path(NULL), "") == 0);
    EXPECT(dorna_render_result_data(NULL, &size) == NULL && size == 0);
    EXPECT(dorna_render_result_warning_count(NULL) == 0);
    EXPECT(dorna_render_result_warning(NULL, 0) == NULL);
    /* Nothing to compare here: the check is that the program gets past the call. */
    dorna_render_result_free(NULL);
    EXPECT(strcmp(dorna_render_version(), "0.0.0") != 0);
}

int main(void) {
    drawsEachFormat();
    placesASyntaxError();
    namesTheFieldTheSchemaRefuses();
    refusesBadArguments();
    answersForNull();
    if (failures == 0) printf("c_api_test: every check passed\n");
    return failures == 0 ? 0 : 1;
}
