// The window module's entry point: its modes, for the program that opens it.
#include "app/settings_modes.h"
#include "app/window_module.h"
#include "app/window_modes.h"

extern "C" __attribute__((visibility("default"))) const commando::driver::WindowModule* commando_window_module() {
    namespace d = commando::driver;
    static const d::WindowModule module{&d::play_in_window, &d::screenshot_mode, &d::attach_window, &d::player_settings,
                                        &d::reset_settings};
    return &module;
}
