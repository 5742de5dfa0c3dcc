/*
 * Exercises the video service from both of its faces: the game's side, which asks for readiness,
 * initialises and shows placements, and the control side, which sets readiness, ends videos and
 * keeps counts. VideoWorld ties one service to one world, and stepping that world is what lets
 * results reach their callbacks. In manual mode the tests end videos through the control face,
 * while in automatic mode elapsed time alone does it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"

namespace {

using services::ShowResult;
using services::VideoNetwork;

struct VideoWorld {
    explicit VideoWorld(bool auto_mode = false)
        : network(&world.add_service(std::make_shared<VideoNetwork>(world, auto_mode))) {}
    // Members are initialised in declaration order, and network's initialiser uses world, so world
    // must stay declared first.
    engine::World world;
    VideoNetwork* network;
    services::VideoNetworkControl& control() { return network->control(); }
    void frame(double seconds = 1.0 / 60) { world.step(seconds); }
    // Shows the rewarded placement, collecting what its callback hears.
    void show_rewarded(std::vector<ShowResult>& heard) {
        network->show(VideoNetwork::kRewardedPlacement, {[&heard](ShowResult r) { heard.push_back(r); }});
    }
};

TEST(VideoNetwork, ReadinessBelongsToTheControlFace) {
    VideoWorld w;
    EXPECT_FALSE(w.network->is_ready());
    // Control calls return an empty value on success and a filled one on refusal, so EXPECT_FALSE
    // here means the call worked. The unknown placement below is refused.
    EXPECT_FALSE(w.control().set_ready("default", true));
    EXPECT_TRUE(w.network->is_ready());
    EXPECT_FALSE(w.network->is_ready(VideoNetwork::kRewardedPlacement));
    EXPECT_TRUE(w.control().set_ready("interstitial", true).has_value());
    EXPECT_FALSE(w.network->is_ready("interstitial"));

    w.network->show();
    w.network->show();
    EXPECT_TRUE(w.network->is_ready()) << "showing does not take readiness away";
    EXPECT_EQ(w.control().shown("default"), 2);

    w.network->initialize("3914617", false);
    w.network->initialize("3914617", false);
    EXPECT_EQ(w.control().initializations(), 2);
    EXPECT_EQ(w.control().game_id(), "3914617");
    EXPECT_FALSE(w.control().test_mode());
}

TEST(VideoNetwork, ResultIsDeliveredInTheNextFrameToTheNewestVideo) {
    VideoWorld w;
    ASSERT_FALSE(w.control().set_ready("rewardedVideo", true));
    ASSERT_FALSE(w.control().set_ready("default", true));
    std::vector<ShowResult> heard;
    w.show_rewarded(heard);
    w.network->show();  // a default video on top, without result handling
    EXPECT_EQ(w.control().videos_on_screen(), 2);

    EXPECT_FALSE(w.control().result(ShowResult::Skipped));  // ends the default video: nobody hears it
    // With the default video gone, the rewarded one is the newest, so this result belongs to its
    // callback.
    EXPECT_FALSE(w.control().result(ShowResult::Finished));
    EXPECT_TRUE(heard.empty()) << "never inside the control call";
    w.frame();
    EXPECT_EQ(heard, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_TRUE(w.control().result(ShowResult::Finished).has_value()) << "nothing on screen";
}

TEST(VideoNetwork, ShowingAPlacementThatIsNotReadyFails) {
    VideoWorld w;
    std::vector<ShowResult> heard;
    w.show_rewarded(heard);
    w.network->show();
    EXPECT_EQ(w.control().videos_on_screen(), 0);
    EXPECT_EQ(w.control().shown("rewardedVideo"), 0);
    // The failure also waits for the next frame, and the refused show raises neither the shown
    // count nor the number of videos on screen.
    w.frame();
    EXPECT_EQ(heard, std::vector<ShowResult>{ShowResult::Failed});
}

TEST(VideoNetwork, AutomaticModeReadiesAfterInitialisingAndFinishes) {
    VideoWorld w(/*auto_mode=*/true);
    w.frame(2.0);
    EXPECT_FALSE(w.network->is_ready(VideoNetwork::kRewardedPlacement)) << "not initialised";
    w.network->initialize("3914617", false);
    // Time before initialisation does not count: readiness comes between 0.9 and 1.1 s after it,
    // and the video finishes between 2.9 and 3.1 s after being shown.
    w.frame(0.9);
    EXPECT_FALSE(w.network->is_ready());
    w.frame(0.2);
    EXPECT_TRUE(w.network->is_ready());
    std::vector<ShowResult> heard;
    w.show_rewarded(heard);
    w.frame(2.9);
    EXPECT_TRUE(heard.empty());
    w.frame(0.2);
    EXPECT_EQ(heard, std::vector<ShowResult>{ShowResult::Finished});
}

}  // namespace
