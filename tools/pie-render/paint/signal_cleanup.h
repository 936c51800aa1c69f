// Hidden temporaries removed when a signal ends the process: an interrupt,
// a termination request, or a write past the file-size limit while a
// picture is being drawn must not leave a ".NAME.XXXXXX" beside its target,
// whichever thread the signal lands on and whatever the others are doing.
#ifndef PIE_RENDER_SIGNAL_CLEANUP_H
#define PIE_RENDER_SIGNAL_CLEANUP_H

#include <string>

namespace pie_render {

// Installs the handlers (once; later calls do nothing). Each handler waits
// for temporaries being created on other threads, removes every registered
// one, then lets the signal end the process as it would have; from the
// moment a handler starts no new temporary is created.
void removeTemporariesOnSignals();

// Signals that end the process held back on this thread while a temporary
// is published or removed and forgotten, so no signal falls in between.
class FatalSignalsHeld {
public:
    FatalSignalsHeld();
    ~FatalSignalsHeld();
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    unsigned char saved_[128];  // the thread's previous signal mask
};

// A temporary created by mkstemp from `pattern` (ending in "XXXXXX",
// rewritten in place to the name made) and known to the handlers until
// forgotten. fd() is -1, with errno set, when it could not be made; EINTR
// when a fatal signal is already ending the process.
class RegisteredTemporary {
public:
    explicit RegisteredTemporary(char* pattern);
    ~RegisteredTemporary() { forget(); }
    RegisteredTemporary(const RegisteredTemporary&) = delete;
    RegisteredTemporary& operator=(const RegisteredTemporary&) = delete;

    int fd() const { return fd_; }
    // The file was renamed or removed: the handlers leave its name alone.
    // Call with the fatal signals held.
    void forget();

private:
    int slot_ = -1;
    int fd_ = -1;
};

}  // namespace pie_render

#endif
