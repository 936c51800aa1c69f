// How many threads one PNG is encoded on, by one rule for every caller:
// as many as asked; else one, for a picture of a batch (whose documents are
// already drawn one per core) and for the library (whose callers have
// threads of their own); a single-document run asks for more only when the
// machine is otherwise idle, so that it takes no CPU from other work.
#ifndef PIE_RENDER_ENCODE_THREADS_H
#define PIE_RENDER_ENCODE_THREADS_H

#include <optional>

namespace pie_render {

// The most threads one PNG is encoded on: more than any machine has cores.
constexpr int kMaxEncodeThreads = 256;

enum class EncodingRun { singleDocument, batch, library };

// `loadAverage`: runnable processes over the last minute, negative when
// not known (then the machine counts as busy). Idle is below 1.
int encodeThreadsFor(std::optional<int> asked, EncodingRun run, unsigned cores, double loadAverage);
// The same for this machine now.
int encodeThreadsFor(std::optional<int> asked, EncodingRun run);

}  // namespace pie_render

#endif
