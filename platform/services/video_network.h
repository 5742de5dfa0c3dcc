#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/world.h"

namespace services {

class VideoNetworkControl;

// How a video with result handling ended. The underlying int is fixed, so a
// value outside the three is representable (and means nothing).
enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult)> result_callback;
};

// The video ad network stand-in: full-screen videos on a default placement
// and on named ones. Everything runs on the main thread; a show result is
// queued and handed to its callback from the network's own frame step.
//
// Manual mode (the default): a placement is ready when the control face
// says so, and a video on screen ends when the control face gives its
// result. Automatic mode: both placements are ready a second after the
// network is initialised, and a video finishes by itself after a few
// seconds of the world's real time.
class VideoNetwork : public engine::Service {
public:
    static constexpr std::string_view kDefaultPlacement = "default";
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";
    static constexpr double kAutoReadySeconds = 1.0;
    static constexpr double kAutoVideoSeconds = 3.0;

    explicit VideoNetwork(const engine::World& world, bool auto_mode = false);
    ~VideoNetwork() override;

    // ---- the face the game calls ------------------------------------------------
    // Every call initialises again.
    void initialize(std::string_view game_id, bool test_mode);
    bool is_initialized() const { return initializations_ > 0; }
    bool is_ready() const { return is_ready(kDefaultPlacement); }
    bool is_ready(std::string_view placement) const;
    // The default placement, without result handling.
    void show();
    // A named placement; the callback hears how it ended. A placement that
    // is not ready ends at once as Failed.
    void show(std::string_view placement, ShowOptions options);

    // ---- the control face --------------------------------------------------------
    VideoNetworkControl& control() { return *control_; }
    bool auto_mode() const { return auto_mode_; }

    void on_frame(engine::World& world) override;

    static bool is_placement(std::string_view placement);

private:
    friend class VideoNetworkControl;

    struct Video {
        std::uint64_t id;
        std::string placement;
        std::function<void(ShowResult)> callback;  // empty: no result handling
        double ends_at;                            // automatic mode
    };

    void put_on_screen(std::string_view placement, std::function<void(ShowResult)> callback);
    // Ends the video and queues its result for the next frame step.
    void end(std::size_t index, ShowResult result);

    const engine::World& world_;
    const bool auto_mode_;
    std::map<std::string, bool, std::less<>> ready_;
    std::map<std::string, int, std::less<>> shown_;
    double ready_at_ = -1;  // automatic mode: when both placements become ready
    int initializations_ = 0;
    std::string game_id_;
    bool test_mode_ = false;
    std::vector<Video> on_screen_;  // the newest on top
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> results_;
    std::uint64_t next_id_ = 1;
    std::unique_ptr<VideoNetworkControl> control_;
};

}  // namespace services
