/*
 * Drives the video network by hand, working directly on its private state as a friend. Videos it
 * ends go through the network's own end(), so their callbacks still wait for the next frame step.
 */
#include "platform/services/video_network_control.h"

#include <algorithm>

namespace services {

VideoNetworkControl::Outcome VideoNetworkControl::set_ready(std::string_view placement, bool ready) {
    // Refusing other names keeps a misspelt placement from becoming a ready one that show() would
    // accept.
    if (!VideoNetwork::is_placement(placement))
        return "unknown placement \"" + std::string(placement) + "\" (default or rewardedVideo)";
    network_.ready_[std::string(placement)] = ready;
    return std::nullopt;
}

VideoNetworkControl::Outcome VideoNetworkControl::result(ShowResult result) {
    if (network_.on_screen_.empty()) return std::string("no video is on screen");
    network_.end(network_.on_screen_.size() - 1, result);
    return std::nullopt;
}

int VideoNetworkControl::shown(std::string_view placement) const {
    auto it = network_.shown_.find(placement);
    return it == network_.shown_.end() ? 0 : it->second;
}

std::optional<VideoOnScreen> VideoNetworkControl::video_on_screen() const {
    if (network_.on_screen_.empty()) return std::nullopt;
    const VideoNetwork::Video& top = network_.on_screen_.back();
    VideoOnScreen on{top.placement, std::nullopt};
    // A video past its end stays listed until the next frame step, so the time is held at zero:
    // ending at 13.0, it has 1.5 left at 11.5 and 0 at 13.2.
    if (network_.auto_mode_) on.seconds_left = std::max(0.0, top.ends_at - network_.world_.real_time());
    return on;
}

}  // namespace services
