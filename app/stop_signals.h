#pragma once

#include <csignal>

namespace commando::driver {

// SIGINT and SIGTERM, caught while this lives, so that the game ends at its
// next turn and saves instead of dying with its unsaved changes. The
// handlers in place before are put back at the end. Only one may live at a
// time.
class StopSignals {
public:
    // What a signal does besides being recorded.
    enum class Input {
        Untouched,  // the window: its loop looks at raised() every turn
        Ended,      // the terminal: standard input reads as ended from then on,
                    // so that a read waiting for the player's next line returns
    };
    explicit StopSignals(Input input = Input::Untouched);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool raised() const;

private:
    struct sigaction previous_int_ {};
    struct sigaction previous_term_ {};
};

}  // namespace commando::driver
