#include "platform/services/video_network_control.h"

namespace services {

VideoNetworkControl::Outcome VideoNetworkControl::set_ready(std::string_view placement, bool ready) {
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

}  // namespace services
