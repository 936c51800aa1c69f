/* A host of the DORNA plug-in in plain C99: it loads the library, draws one
   sample chart through it and prints each display record as a line.

     sample_host [CHART [PLUGIN]]

   CHART is the sample chart's number (default 0); PLUGIN the library's
   path (default: the one beside this program). Exit status 0 when the chart
   was drawn to its end and every block the plug-in took was given back. */
#if !defined(_WIN32)
#  define _POSIX_C_SOURCE 200809L /* readlink, beyond plain C99 */
#endif
#include <stdlib.h>
#include <string.h>

#include "sample_host.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <unistd.h>
#endif

/* Consecutive failed pulls after which the host gives up. A failed pull
   keeps the plot's state, so retrying is allowed. */
#define MAX_FAILED_PULLS 16

/* Loads the library and finds its one export. */
static CreatePiePlotFn loadPlugin(const char* path) {
#if defined(_WIN32)
    /* Without a path, the loader looks beside the program first. */
    HMODULE module = LoadLibraryA(path != NULL ? path : "DORNA.dll");
    if (module == NULL) return NULL;
    return (CreatePiePlotFn)(void (*)(void))GetProcAddress(module, "createPiePlot");
#else
    char beside[4096];
    void* module;
    if (path == NULL) {
        const ssize_t length = readlink("/proc/self/exe", beside, sizeof beside - 32);
        char* slash;
        if (length <= 0) return NULL;
        beside[length] = '\0';
        slash = strrchr(beside, '/');
        strcpy(slash != NULL ? slash + 1 : beside, "libDORNA.so");
        path = beside;
    }
    module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) return NULL;
    {
        /* The object-to-function cast goes through a union, as C allows. */
        union { void* object; CreatePiePlotFn function; } symbol;
        symbol.object = dlsym(module, "createPiePlot");
        return symbol.function;
    }
#endif
}

/* The whole life of one plot: create, lay out, pull to REC_END, destroy,
   dispose. 1 when the stream reached its end. */
static int drawChart(SampleHost* host, CreatePiePlotFn create, FILE* out) {
    int32_t status = 0, failed = 0;
    PiePlot* plot;
    PlotRect bounds;
    int reachedEnd = 0;

    /* The plug-in calls createPlotObject, then every label callback. */
    plot = create(&host->callbacks, &host->chart, &status);
    if (plot == NULL) {
        /* status is 0. A partly built model may hang on the object this
           host made: the copied destroyPlot releases it. */
        if (host->plot != NULL) {
            host->methods.destroyPlot(host->plot);
            sampleFree(host, host->plot);
        }
        fprintf(stderr, "sample_host: the plug-in refused the chart (status %d)\n", (int)status);
        return 0;
    }

    /* Lay the pies out before the first pull: until then no pie has a
       place or a size. */
    bounds = host->chart.bounds;
    host->methods.setPlotBounds(plot, &bounds);

    while (!reachedEnd) {
        DisplayRecord* record = host->methods.nextPlotRecord(plot);
        if (record == NULL) {
            if (++failed >= MAX_FAILED_PULLS) break;
            continue;
        }
        failed = 0;
        samplePrintRecord(out, record);
        reachedEnd = record->kind == REC_END;
        /* A pulled record is the host's, with what it owns. */
        host->services.freeRecord(&host->services, record);
    }

    /* destroyPlot releases what the plug-in holds; the object is ours. */
    host->methods.destroyPlot(plot);
    sampleFree(host, plot);
    host->plot = NULL;
    return reachedEnd;
}

int main(int argc, char** argv) {
    const int chartNumber = argc > 1 ? atoi(argv[1]) : 0;
    const char* pluginPath = argc > 2 ? argv[2] : NULL;
    CreatePiePlotFn create;
    SampleHost* host;
    int drawn;

    if (chartNumber < 0 || chartNumber >= sampleChartCount) {
        fprintf(stderr, "sample_host: no chart %d (0 to %d)\n", chartNumber, (int)sampleChartCount - 1);
        return 2;
    }
    create = loadPlugin(pluginPath);
    if (create == NULL) {
        fprintf(stderr, "sample_host: cannot load the plug-in %s\n", pluginPath ? pluginPath : "beside the program");
        return 1;
    }
    host = malloc(sizeof *host);
    if (host == NULL || !sampleHostInit(host, &sampleCharts[chartNumber])) {
        fprintf(stderr, "sample_host: cannot set up the chart\n");
        free(host);
        return 1;
    }
    drawn = drawChart(host, create, stdout);
    sampleHostRelease(host); /* the rich text the labels were copied from */
    if (host->live != 0) {
        fprintf(stderr, "sample_host: %ld blocks were not given back\n", host->live);
        drawn = 0;
    }
    free(host);
    return drawn ? 0 : 1;
}
