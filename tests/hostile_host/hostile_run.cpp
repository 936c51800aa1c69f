/*
 * Runs one chart through the plug-in from creation to disposal and gathers what happened on the
 * way. drive takes the entry point from the one shared library instance, pulls records until an
 * end, a limit or a host refusal stops it, and disposes of the plot before reading the live
 * counts. framesClosed can then judge the kinds a run collected.
 */
#include "hostile_run.h"

#include "refhost/ref_host.h"

namespace hostile {

namespace {

refhost::PluginLibrary& library() {
    static refhost::PluginLibrary loaded;
    return loaded;
}

bool isFrameContent(int32_t kind) {
    return kind == REC_FONT || kind == REC_TEXT || kind == REC_BREAK;
}

}  // namespace

bool pluginLoaded(std::string* error) {
    *error = library().error();
    return library().loaded();
}

Outcome drive(HostileHost& host, const Drive& how) {
    Outcome outcome;
    PiePlot* plot = library().createPiePlot()(host.chartHost(), host.chart(), &outcome.status);
    outcome.created = plot != nullptr;
    if (plot != nullptr) {
        const PlotMethods* methods = host.methods();
        methods->setPlotBounds(plot, &how.bounds);
        int32_t nullsInARow = 0;
        // A destroyAfter of -1 never equals the count, and 0 skips the loop, so the plot is
        // destroyed unpulled.
        while (outcome.pulls < how.pullLimit && outcome.pulls != how.destroyAfter) {
            DisplayRecord* record = methods->nextPlotRecord(plot);
            ++outcome.pulls;
            if (how.boundsAfterPull) {
                const PlotRect rect = how.boundsAfterPull(outcome.pulls);
                methods->setPlotBounds(plot, &rect);
            }
            if (record == nullptr) {
                ++outcome.failedPulls;
                if (++nullsInARow >= how.nullsInARow || outcome.failedPulls >= how.failedPulls)
                    break;
                continue;
            }
            nullsInARow = 0;
            // Read before takeRecord, after which the record is the host's and may be gone.
            const int32_t kind = record->kind;
            if (!host.takeRecord(record)) break;
            if (kind == REC_END) {
                outcome.ended = true;
                break;
            }
            outcome.kinds.push_back(kind);
        }
    }
    // A failed creation's object is destroyed and disposed of too.
    host.disposePlot();
    outcome.liveAfter = host.liveObjects();
    outcome.live = host.liveText();
    outcome.violations = host.violations();
    return outcome;
}

// BEGIN, FONT, TEXT, END passes; a second BEGIN before the END stops the inner scan and fails.
bool framesClosed(const std::vector<int32_t>& kinds) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == REC_TEXT_END) return false;  // one with no REC_TEXT_BEGIN
        if (kinds[i] != REC_TEXT_BEGIN) {
            if (isFrameContent(kinds[i])) return false;
            continue;
        }
        size_t k = i + 1;
        while (k < kinds.size() && isFrameContent(kinds[k])) ++k;
        if (k == kinds.size() || kinds[k] != REC_TEXT_END) return false;
        // The loop's ++i then steps past the REC_TEXT_END.
        i = k;
    }
    return true;
}

}  // namespace hostile
