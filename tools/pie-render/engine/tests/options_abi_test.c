/* A caller built against an older header, whose options struct lacks the
   last field: initialising its options changes no byte past its struct,
   and a call reads none (the struct ends where unreadable memory begins)
   and honours the fields it set. The build compiles this file against the
   header with its last field left out. */
#if defined(_WIN32)
#include <windows.h>
#else
#define _DEFAULT_SOURCE
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "c_expect.h"
#include "dorna_render.h"

#ifdef DORNA_OPTIONS_READER_ONLY
/* A build without the engine: the width as the library's calls read it from
   the options, or -1 when they refuse them. */
int32_t readWidth(const dorna_render_options* options);
#else
/* The width of the PNG drawn with these options, or -1 when none is. */
static int32_t readWidth(const dorna_render_options* options) {
    static const char chart[] =
        "{\"width\": 320, \"height\": 240, \"categories\": [\"Tea\", \"Coffee\"],"
        " \"series\": [{\"values\": [3, 2]}]}";
    dorna_render_result* result = dorna_render_document(chart, strlen(chart), options);
    size_t size = 0;
    const unsigned char* png = dorna_render_result_data(result, &size);
    int32_t width = -1;
    if (dorna_render_result_status(result) != DORNA_RENDER_OK)
        fprintf(stderr, "%s\n", dorna_render_result_message(result));
    else if (size > 24) /* the header chunk's width, big-endian, at byte 16 */
        width = (int32_t)((uint32_t)png[16] << 24 | (uint32_t)png[17] << 16 |
                          (uint32_t)png[18] << 8 | (uint32_t)png[19]);
    dorna_render_result_free(result);
    return width;
}
#endif

/* Two pages, the second unreadable; NULL when they cannot be had. */
static unsigned char* pageBeforeAGuard(size_t* pageSize) {
#if defined(_WIN32)
    SYSTEM_INFO system;
    DWORD old;
    unsigned char* pages;
    GetSystemInfo(&system);
    *pageSize = system.dwPageSize;
    pages = VirtualAlloc(NULL, 2 * *pageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pages == NULL || !VirtualProtect(pages + *pageSize, *pageSize, PAGE_NOACCESS, &old))
        return NULL;
    return pages;
#else
    unsigned char* pages;
    *pageSize = (size_t)sysconf(_SC_PAGESIZE);
    pages = mmap(NULL, 2 * *pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(pages + *pageSize, *pageSize, PROT_NONE) != 0) return NULL;
    return pages;
#endif
}

static void initialisingWritesOnlyTheCallersStruct(void) {
    struct {
        dorna_render_options options;
        unsigned char after[64];
    } block;
    size_t i, changed = 0;
    memset(&block, 0xA5, sizeof block);
    dorna_render_options_init(&block.options);
    for (i = 0; i < sizeof block.after; ++i) changed += block.after[i] != 0xA5;
    if (changed != 0) fprintf(stderr, "%u bytes after the options changed\n", (unsigned)changed);
    EXPECT(changed == 0);
    EXPECT(block.options.struct_size == sizeof block.options);
    EXPECT(block.options.width == 0 && block.options.plugin_path == NULL);
}

static void aCallReadsOnlyTheCallersStruct(void) {
    size_t pageSize = 0;
    unsigned char* pages = pageBeforeAGuard(&pageSize);
    dorna_render_options* options;
    EXPECT(pages != NULL);
    if (pages == NULL) return;
    /* The struct's last byte is the page's last readable one. */
    options = (dorna_render_options*)(void*)(pages + pageSize - sizeof *options);
    dorna_render_options_init(options);
    options->width = 300;
    EXPECT(readWidth(options) == 300);
}

int main(void) {
    printf("options_abi_test: the caller's struct is %u bytes\n",
           (unsigned)sizeof(dorna_render_options));
    initialisingWritesOnlyTheCallersStruct();
    /* Past a struct already overrun, a call would only fault. */
    if (failures == 0) aCallReadsOnlyTheCallersStruct();
    if (failures == 0) printf("options_abi_test: every check passed\n");
    return failures == 0 ? 0 : 1;
}
