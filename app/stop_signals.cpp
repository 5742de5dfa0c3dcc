#include "app/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

namespace commando::driver {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
// /dev/null, opened beforehand, when a signal is to end standard input.
volatile std::sig_atomic_t g_null_input = -1;

void on_stop_signal(int signal) {
    g_stop_signal = signal;
    // dup2 is async-signal-safe; a read already waiting is interrupted (the
    // handler does not restart it) and every later one sees the end.
    if (g_null_input >= 0) ::dup2(g_null_input, STDIN_FILENO);
}

}  // namespace

StopSignals::StopSignals(Input input) {
    g_stop_signal = 0;
    g_null_input = input == Input::Ended ? ::open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // The window's loop never waits in a read, and restarting keeps SDL's
    // own calls undisturbed; the terminal's wait for a line must end.
    action.sa_flags = input == Input::Ended ? 0 : SA_RESTART;
    sigaction(SIGINT, &action, &previous_int_);
    sigaction(SIGTERM, &action, &previous_term_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previous_int_, nullptr);
    sigaction(SIGTERM, &previous_term_, nullptr);
    if (g_null_input >= 0) ::close(g_null_input);
    g_null_input = -1;
}

bool StopSignals::raised() const { return g_stop_signal != 0; }

}  // namespace commando::driver
