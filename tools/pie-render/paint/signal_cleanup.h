// Hidden temporaries removed when a signal ends the process: an interrupt,
// a termination request, or a write past the file-size limit while a
// picture is being drawn must not leave a ".NAME.XXXXXX" beside its target.
#ifndef PIE_RENDER_SIGNAL_CLEANUP_H
#define PIE_RENDER_SIGNAL_CLEANUP_H

#include <string>

namespace pie_render {

// Installs the handlers (once; later calls do nothing). Each handler
// removes every registered temporary, then lets the signal end the process
// as it would have.
void removeTemporariesOnSignals();

// Signals that end the process held back while a temporary is created and
// registered, or published and forgotten, so no signal falls in between.
class FatalSignalsHeld {
public:
    FatalSignalsHeld();
    ~FatalSignalsHeld();
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    unsigned char saved_[128];  // the thread's previous signal mask
};

// A temporary known to the handlers while the object lives.
class RegisteredTemporary {
public:
    explicit RegisteredTemporary(const std::string& path);
    ~RegisteredTemporary();
    RegisteredTemporary(const RegisteredTemporary&) = delete;
    RegisteredTemporary& operator=(const RegisteredTemporary&) = delete;

private:
    int slot_;  // -1 when every slot was taken
};

}  // namespace pie_render

#endif
