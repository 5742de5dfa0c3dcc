#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/video_network.h"

namespace services {

// The video network's control face, for tests, the scenario driver and a
// client. Each operation returns nothing when carried out, or the reason it
// could not be.
// A video on screen, as a window draws it.
struct VideoOnScreen {
    std::string placement;
    std::optional<double> seconds_left;  // until it finishes by itself (automatic mode)
};

class VideoNetworkControl {
public:
    using Outcome = std::optional<std::string>;

    explicit VideoNetworkControl(VideoNetwork& network) : network_(network) {}

    // "default" or "rewardedVideo".
    Outcome set_ready(std::string_view placement, bool ready);
    // The video on screen (the one shown last) ends so; its callback, if it
    // has one, hears the result in the next frame.
    Outcome result(ShowResult result);

    int initializations() const { return network_.initializations_; }
    const std::string& game_id() const { return network_.game_id_; }
    bool test_mode() const { return network_.test_mode_; }
    int shown(std::string_view placement) const;
    int videos_on_screen() const { return static_cast<int>(network_.on_screen_.size()); }
    // The video on top, if any.
    std::optional<VideoOnScreen> video_on_screen() const;

private:
    VideoNetwork& network_;
};

}  // namespace services
