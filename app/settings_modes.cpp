/*
 * Ties the settings service to its file in two ways: one function loads the file and leaves a
 * callback for later saves, the other overwrites the file with default-constructed settings at
 * once. Both ask for the path first and handle there being none.
 */
#include "app/settings_modes.h"

#include "platform/client/settings_file.h"

namespace commando::driver {

std::shared_ptr<services::PlayerSettingsService> player_settings(std::ostream& err) {
    auto service = std::make_shared<services::PlayerSettingsService>();
    const auto file = client::settings_path();
    if (!file) return service;  // no home: the defaults, kept for this run only
    service->settings = client::read_settings(*file, err);
    // The path is copied into the callback but err is held by reference, so the stream must
    // outlive the service and any copy of the callback.
    service->save = [path = *file, &err](const services::PlayerSettings& settings) {
        std::string why;
        if (!client::write_settings(path, settings, why)) err << "commando: the settings were not saved: " << why << "\n";
    };
    return service;
}

int reset_settings(std::ostream& out, std::ostream& err) {
    const auto file = client::settings_path();
    if (!file) {
        err << "commando: neither XDG_CONFIG_HOME nor HOME is set: there is no settings file\n";
        return 1;
    }
    std::string why;
    if (!client::write_settings(*file, services::PlayerSettings{}, why)) {
        err << "commando: " << why << "\n";
        return 1;
    }
    out << "every setting is back to its default in " << file->string() << "\n";
    return 0;
}

}  // namespace commando::driver
