/*
 * Plays pretend video ads: a placement becomes ready, show() puts a video on a stack, and ending
 * it queues a result that on_frame() hands to the game's callback. In automatic mode on_frame()
 * also makes placements ready and ends videos by the world's real time; otherwise the control
 * object does both.
 */
#include "platform/services/video_network.h"

#include "platform/services/video_network_control.h"

namespace services {

VideoNetwork::VideoNetwork(const engine::World& world, bool auto_mode)
    : world_(world), auto_mode_(auto_mode), control_(std::make_unique<VideoNetworkControl>(*this)) {}

// Defined here, where VideoNetworkControl is a complete type, as the unique_ptr needs to delete
// it.
VideoNetwork::~VideoNetwork() = default;

bool VideoNetwork::is_placement(std::string_view placement) {
    return placement == kDefaultPlacement || placement == kRewardedPlacement;
}

void VideoNetwork::initialize(std::string_view game_id, bool test_mode) {
    ++initializations_;
    game_id_ = std::string(game_id);
    test_mode_ = test_mode;
    // A repeated call does not postpone a pending wait: initialised at 10.0 and again at 10.4, the
    // placements are still due at 11.0.
    if (auto_mode_ && ready_at_ < 0) ready_at_ = world_.real_time() + kAutoReadySeconds;
}

bool VideoNetwork::is_ready(std::string_view placement) const {
    auto it = ready_.find(placement);
    return it != ready_.end() && it->second;
}

void VideoNetwork::show() {
    if (is_ready(kDefaultPlacement)) put_on_screen(kDefaultPlacement, {});
}

void VideoNetwork::show(std::string_view placement, ShowOptions options) {
    if (!is_ready(placement)) {
        // Queued rather than called at once, so the game never hears the result from inside its
        // own show() call.
        if (options.result_callback) results_.emplace_back(std::move(options.result_callback), ShowResult::Failed);
        return;
    }
    put_on_screen(placement, std::move(options.result_callback));
}

void VideoNetwork::put_on_screen(std::string_view placement, std::function<void(ShowResult)> callback) {
    ++shown_[std::string(placement)];
    on_screen_.push_back({next_id_++, std::string(placement), std::move(callback),
                          world_.real_time() + kAutoVideoSeconds});
}

void VideoNetwork::end(std::size_t index, ShowResult result) {
    // Moved out before the erase, which would destroy the callback.
    Video video = std::move(on_screen_[index]);
    on_screen_.erase(on_screen_.begin() + static_cast<std::ptrdiff_t>(index));
    if (video.callback) results_.emplace_back(std::move(video.callback), result);
}

void VideoNetwork::on_frame(engine::World&) {
    if (auto_mode_) {
        const double now = world_.real_time();
        if (ready_at_ >= 0 && now >= ready_at_) {
            ready_[std::string(kDefaultPlacement)] = true;
            ready_[std::string(kRewardedPlacement)] = true;
            ready_at_ = -1;
        }
        // Runs backwards because end() erases at i: only videos already examined shift down, so
        // none is skipped.
        for (std::size_t i = on_screen_.size(); i-- > 0;)
            if (now >= on_screen_[i].ends_at) end(i, ShowResult::Finished);
    }
    // Results queued while these run wait for the next frame.
    auto batch = std::exchange(results_, {});
    for (auto& [callback, result] : batch) callback(result);
}

}  // namespace services
