#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace services {

// Music and UI sounds by name. It keeps what it plays, so that tools can
// see it; audible output belongs to a client.
class SoundService : public engine::Service {
public:
    void play_music(std::string_view name) { music_ = std::string(name); }
    void stop_music() { music_.reset(); }
    const std::optional<std::string>& music() const { return music_; }

    void play_ui_sound(std::string_view name) { ++plays_[std::string(name)]; }
    void set_ui_sound_volume(std::string_view name, double volume) { volumes_[std::string(name)] = volume; }

    // Times the UI sound played in this launch.
    int plays(std::string_view name) const {
        auto it = plays_.find(name);
        return it == plays_.end() ? 0 : it->second;
    }
    double volume(std::string_view name) const {
        auto it = volumes_.find(name);
        return it == volumes_.end() ? 1.0 : it->second;
    }
    const std::map<std::string, int, std::less<>>& all_plays() const { return plays_; }

private:
    std::optional<std::string> music_;
    std::map<std::string, int, std::less<>> plays_;
    std::map<std::string, double, std::less<>> volumes_;
};

}  // namespace services
