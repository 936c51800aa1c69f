#include "cli/batch_run.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "cli/command_line.h"
#include "cli/memory_budget.h"
#include "document/memory_headroom.h"
#include "engine/chart_cost.h"
#include "document/picture_size.h"
#include "document/json_reader.h"

namespace pie_render {

namespace {

// Cuts the folder and the last extension, whatever that is: "in/a.b.json" gives "a.b". A dot in
// first place is kept, so ".json" does not become an empty name.
std::string stemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Messages from the threads, one whole line at a time, and the progress line
// kept below them.
class Reporter {
public:
    Reporter(std::ostream& out, std::size_t total, bool progress)
        : out_(out), total_(total), progress_(progress), start_(Clock::now()) {}

    void said(const std::string& line) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Wiped first, or a message shorter than the progress line would leave its tail on the
        // screen.
        if (progress_) out_ << "\r\033[K";
        out_ << line << "\n";
        if (progress_) drawProgress();
    }
    // Must be called exactly once per job, drawn or failed: the closing redraw and its newline
    // come only when the two counts add up to total_.
    void finished(bool ok) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++(ok ? outcome_.drawn : outcome_.failed);
        const auto now = Clock::now();
        const bool last = outcome_.drawn + outcome_.failed == total_;
        // A terminal is redrawn at most ten times a second, and at the end.
        if (progress_ && (last || now - lastDrawn_ > std::chrono::milliseconds(100))) {
            lastDrawn_ = now;
            drawProgress();
            if (last) out_ << "\n";
        }
    }
    BatchOutcome outcome() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return outcome_;
    }

private:
    using Clock = std::chrono::steady_clock;

    // The caller holds mutex_. Locking it here as well would hang, since a std::mutex cannot be
    // taken twice by one thread.
    void drawProgress() {
        const std::size_t done = outcome_.drawn + outcome_.failed;
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        char line[160];
        std::snprintf(line, sizeof line, "\r\033[Kpie-render: %zu / %zu done%s%s, %.0f a second", done,
                      total_, outcome_.failed ? ", " : "",
                      outcome_.failed ? (std::to_string(outcome_.failed) + " failed").c_str() : "",
                      seconds > 0 ? double(done) / seconds : 0.0);
        out_ << line << std::flush;
    }

    std::ostream& out_;
    const std::size_t total_;
    const bool progress_;
    const Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    mutable std::mutex mutex_;
    BatchOutcome outcome_;
};

// Before a document is read it is taken to cost this much a byte of its
// text (a CSV line of 10 bytes is a labelled slice of about 2.9 KB), and
// once read what its slices, labels and pixels are expected to take.
constexpr uint64_t kReadingBytesPerByte = 256;

// The document's size as a file, 0 when it cannot be told.
uint64_t fileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? uint64_t(status.st_size) : 0;
}

// Thrown from the admission of a document expected to take more than its
// share and more than fits beside the others': it is read again once that
// much is free, holding nothing meanwhile.
struct LargerThanItsShare {
    uint64_t bytes;
};

// One document; false, with the reason said, when it could not be drawn.
bool drawOne(const BatchJob& job, const BatchSettings& settings, MemoryBudget& memory,
             Reporter& reporter) {
    // The document's share of the budget, taken before it is read and grown
    // to its expected memory before it is served; what it was expected to
    // take, for a failure to name.
    std::optional<MemoryBudget::Share> share;
    std::string expected;
    uint64_t wanted = fileSize(job.document) * kReadingBytesPerByte;
    try {
        for (;;) {
            share.emplace(memory, wanted);
            ChartJob chartJob{job.document, settings.request, settings.pluginPath, false, {}};
            chartJob.admit = [&](const ChartDocument& document) {
                const ChartCost cost = expectedCost(document, settings.request.format);
                expected = megabytes(cost.total()) + ": " + cost.described(document, settings.request.format);
                if (!share->growTo(cost.total())) throw LargerThanItsShare{cost.total()};
            };
            try {
                ChartRun chart(readDocumentText(job.document), std::move(chartJob),
                               [&](const std::string& warning) {
                                   reporter.said("pie-render: warning: " + shownText(job.document) + ": " +
                                                 warning);
                               });
                chart.writePicture({job.output, *settings.request.format, settings.svgUnit, settings.encodeThreads});
                chart.close();
                return true;
            } catch (const LargerThanItsShare& larger) {
                share.reset();
                wanted = larger.bytes;
            }
        }
    } catch (const DocumentError& error) {
        reporter.said(error.what());  // names the file already
    } catch (const MemoryShortage& error) {
        reporter.said(shownText(job.document) + ": " + error.what());
    } catch (const std::bad_alloc&) {
        reporter.said(shownText(job.document) + ": out of memory" +
                      (expected.empty() ? std::string() : " (expected to take about " + expected + ")"));
    } catch (const std::exception& error) {
        reporter.said(shownText(job.document) + ": " + error.what());
    }
    return false;
}

}  // namespace

std::vector<BatchJob> planBatch(const std::vector<std::string>& documents,
                                const std::string& outDir, PictureFormat format) {
    std::vector<BatchJob> jobs;
    std::map<std::string, std::string> byOutput;
    // An empty outDir gets no slash, which would point the pictures at the root folder.
    const std::string folder = outDir.empty() || outDir.back() == '/' ? outDir : outDir + "/";
    for (const std::string& document : documents) {
        const std::string output = folder + stemOf(document) + "." + extensionOf(format);
        // When the output is already planned, emplace leaves the map alone and returns the earlier
        // entry, so the error can name both documents: "a/x.json" and "b/x.json" clash on "x.png".
        const auto [earlier, fresh] = byOutput.emplace(output, document);
        if (!fresh)
            throw UsageError(earlier->second + " and " + document + " would both be drawn to " +
                             output);
        jobs.push_back({document, output});
    }
    return jobs;
}

void makeOutputFolder(const std::string& path) {
    // Each prefix ending before a slash, then the whole path; one that exists
    // already (as a folder or not: mkdir says) is passed over.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!folder.empty() && mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            throw ShownError("cannot make the folder " + folder + ": " + std::strerror(errno));
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw ShownError("cannot make the folder " + path + ": " + std::strerror(ENOTDIR));
}

namespace {

// Under an address-space limit the memory a document freed must serve the
// next one, on whichever thread: malloc's arena per thread keeps what its
// thread freed mapped for that thread alone (four documents drawn one after
// the other at -j 4 failed where one arena drew them all). Without a limit
// the threads keep their arenas, which spares them each other's locks.
void shareArenasUnderALimit() {
#ifdef __GLIBC__
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

BatchOutcome runBatch(const std::vector<BatchJob>& jobs, const BatchSettings& settings,
                      std::ostream& messages) {
    shareArenasUnderALimit();
    Reporter reporter(messages, jobs.size(), settings.progress);
    MemoryBudget memory(batchMemoryBudget());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            reporter.finished(drawOne(jobs[i], settings, memory, reporter));
    };
    const std::size_t threads =
        std::max<std::size_t>(1, std::min<std::size_t>(std::size_t(settings.threads), jobs.size()));
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return reporter.outcome();
}

}  // namespace pie_render
