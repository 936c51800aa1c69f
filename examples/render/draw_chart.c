/* draw_chart: a pie chart drawn from a JSON string with libdorna-render,
   in memory and to a file, then checked. C99, no host to write.

     draw_chart [OUT.png]     (default: drinks.png)

   Build against an installed DORNA (see CMakeLists.txt beside this file). */
#include <stdio.h>
#include <string.h>

#include "dorna_render.h"

/* A chart document: docs/chart-document.md describes every field. */
static const char kDrinks[] =
    "{\n"
    "  \"width\": 480, \"height\": 320,\n"
    "  \"chartTitle\": {\"text\": \"What the office drinks\"},\n"
    "  \"categories\": [\"Tea\", \"Coffee\", \"Water\", \"Juice\"],\n"
    "  \"labels\": {\"name\": {\"placement\": \"outside\"},\n"
    "             \"percent\": {\"placement\": \"inside\"}},\n"
    "  \"series\": [{\"name\": \"Cups a day\", \"values\": [42, 35, 18, 5]}]\n"
    "}\n";

/* Prints why a call failed, with the place in the document if it has one,
   and every warning it gave; nonzero when it failed. */
static int report(const char* what, const dorna_render_result* result) {
    size_t i;
    for (i = 0; i < dorna_render_result_warning_count(result); ++i)
        fprintf(stderr, "%s: warning: %s\n", what, dorna_render_result_warning(result, i));
    if (dorna_render_result_status(result) == DORNA_RENDER_OK) return 0;
    fprintf(stderr, "%s: %s\n", what, dorna_render_result_message(result));
    if (dorna_render_result_line(result) > 0)
        fprintf(stderr, "  at line %d, column %d\n", (int)dorna_render_result_line(result),
                (int)dorna_render_result_column(result));
    else if (dorna_render_result_path(result)[0] != '\0')
        fprintf(stderr, "  at %s\n", dorna_render_result_path(result));
    return 1;
}

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "drinks.png";
    dorna_render_options options;
    dorna_render_result* result;
    size_t size = 0;
    int failed;

    dorna_render_options_init(&options);
    options.document_name = "drinks";

    /* An SVG in memory: the bytes belong to the result until it is freed. */
    options.format = DORNA_RENDER_FORMAT_SVG;
    result = dorna_render_document(kDrinks, strlen(kDrinks), &options);
    failed = report("svg", result);
    if (!failed) {
        dorna_render_result_data(result, &size);
        printf("SVG in memory: %lu bytes\n", (unsigned long)size);
    }
    dorna_render_result_free(result);
    if (failed) return 1;

    /* A PNG at twice the size, written to a file whole or not at all. */
    options.format = DORNA_RENDER_FORMAT_PNG;
    options.scale = 2;
    result = dorna_render_document_to_file(kDrinks, strlen(kDrinks), &options, out);
    failed = report(out, result);
    dorna_render_result_free(result);
    if (failed) return 1;
    printf("PNG written: %s\n", out);

    /* The check: what the chart gets wrong at its size, as JSON. */
    result = dorna_check_document(kDrinks, strlen(kDrinks), &options);
    failed = report("check", result);
    if (!failed)
        printf("check: %d fault(s)\n", (int)dorna_render_result_fault_count(result));
    dorna_render_result_free(result);

    /* A document with a mistake says where it is. */
    result = dorna_render_document("{\"width\": 480,,}", 16, NULL);
    printf("a broken document: line %d, column %d: %s\n", (int)dorna_render_result_line(result),
           (int)dorna_render_result_column(result), dorna_render_result_message(result));
    dorna_render_result_free(result);
    return failed;
}
