// Room to spare before work is handed to the font and drawing libraries.
// Fontconfig, pango and GLib end the process when an allocation of theirs
// fails; the tool's own allocations fail as std::bad_alloc, said as "out of
// memory". So before a stage that calls into those libraries, the memory it
// is expected to need is asked for as address space and given back at once:
// when it is not there, the stage fails as out of memory before the
// libraries start. Under an address-space limit (ulimit -v) this is exact;
// without one, overcommitted memory is never refused here and the system's
// own out-of-memory handling decides.
#ifndef PIE_RENDER_MEMORY_HEADROOM_H
#define PIE_RENDER_MEMORY_HEADROOM_H

#include <cstdint>
#include <new>
#include <string>

namespace pie_render {

// Out of memory, with what was being asked for: a message built when the
// shortfall is found (memory for it was still there) and read without
// allocating.
class MemoryShortage : public std::bad_alloc {
public:
    explicit MemoryShortage(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// What the libraries' work beyond the tool's own is given at least, in
// address space: font lookup, layouts, glyph caches (a small chart peaks at
// about 20 MB resident).
constexpr uint64_t kLibraryHeadroom = uint64_t{32} << 20;
// Before a chart's first layout: pango may start a thread to sort fonts,
// whose stack (8 MiB) and malloc arena (64 MiB, mapped from a 128 MiB span
// to align it) GLib cannot do without.
constexpr uint64_t kFirstLayoutHeadroom = uint64_t{160} << 20;

// Whether `bytes` of address space can be had now.
bool haveHeadroom(uint64_t bytes) noexcept;

// Throws MemoryShortage "out of memory: about N MiB needed (WHAT), less is
// left" when haveHeadroom(bytes) is false.
void requireHeadroom(uint64_t bytes, const std::string& what);

// A reserve of address space for the way out of a failure: the first
// allocation of the tool's (operator new) that finds no memory gives the
// reserve back and fails as std::bad_alloc, so that what runs next (the
// destructors on the way out, some of which allocate, such as the JSON
// library's; the message) has room rather than ending the process. Taken,
// or taken again after a failure, by each call (a run of a chart); the
// handler is installed once, and only where the process has none of its
// own.
constexpr uint64_t kFailureReserve = uint64_t{32} << 20;
void holdFailureReserve() noexcept;

// "13 MiB": whole mebibytes, rounded up
std::string megabytes(uint64_t bytes);

}  // namespace pie_render

#endif
