/*
 * Exercises the ad unit ID check and the ad SDK, with the test playing the ad network. Ads are
 * created under an owner's name and asked to load or show; calls on the control face then move
 * them on and raise their events before returning. A control call gives back an empty optional
 * when it was accepted and one with a value when it was refused. With auto mode off, a load with a
 * well-formed ID ends only when the test says so.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/ad_sdk_unit_id.h"

namespace {

using services::AdLoadState;
using services::BannerState;

// Sixteen digits, a slash and ten digits after the prefix; most of the bad IDs below depart from
// this shape in a single place.
constexpr const char* kGoodId = "ca-app-pub-1234567890123456/1234567890";

TEST(AdUnitId, WellFormedIdsOnly) {
    struct Case {
        const char* id;
        bool well_formed;
    };
    const Case cases[] = {
        {kGoodId, true},
        {"ca-app-pub-3940256099942544/5224354917", true},
        {"", false},
        {"ca-app-pub-123456789012345/1234567890", false},    // 15-digit publisher
        {"ca-app-pub-12345678901234567/1234567890", false},  // 17-digit publisher
        {"ca-app-pub-1234567890123456/123456789", false},    // 9-digit unit
        {"ca-app-pub-1234567890123456/12345678901", false},  // 11-digit unit
        {"ca-app-pub-1234567890123456-1234567890", false},   // no slash
        {"ca-app-pub-12345678901234x6/1234567890", false},   // a letter
        {"ca-app-pub-1234567890123456/12345 7890", false},
        {"CA-APP-PUB-1234567890123456/1234567890", false},
        {"ca-app-pub-1234567890123456~1234567890", false},
        {" ca-app-pub-1234567890123456/1234567890", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(services::is_well_formed_ad_unit_id(c.id), c.well_formed) << '"' << c.id << '"';
        // The two functions must agree: a problem is reported exactly when the ID is not well
        // formed.
        EXPECT_EQ(services::ad_unit_id_problem(c.id).has_value(), !c.well_formed) << c.id;
    }
}

// A world with nothing but the SDK, and a recorder of the events it raises.
struct SdkWorld {
    // The world is declared before the pointer, so it is already built when this initializer adds
    // the service to it.
    explicit SdkWorld(bool auto_mode = false)
        : sdk(&world.add_service(std::make_shared<services::AdSdk>(world, auto_mode))) {}
    engine::World world;
    services::AdSdk* sdk;
    services::AdSdkControl& control() { return sdk->control(); }
    void frame(double seconds = 1.0 / 60) { world.step(seconds); }
};

// Records the events of one rewarded ad as "event[:detail]" in order.
struct RewardedRecorder {
    std::vector<std::string> events;
    // Each handler captures this recorder's address, so the recorder must stay in place for as
    // long as the ad raises events.
    void watch(services::RewardedAd& ad) {
        ad.on_ad_loaded.attach(this, [this](auto&, auto&) { events.push_back("loaded"); });
        ad.on_ad_failed_to_load.attach(this, [this](auto&, const auto& a) { events.push_back("load-failed:" + a.message); });
        ad.on_ad_opening.attach(this, [this](auto&, auto&) { events.push_back("opening"); });
        ad.on_ad_failed_to_show.attach(this, [this](auto&, const auto& a) { events.push_back("show-failed:" + a.message); });
        // Keeps the reward's type but not its amount, so the tests below do not check the amount.
        ad.on_user_earned_reward.attach(this, [this](auto&, const auto& r) { events.push_back("earned:" + r.type); });
        ad.on_ad_closed.attach(this, [this](auto&, auto&) { events.push_back("closed"); });
    }
};

TEST(AdSdk, LoadWaitsForTheControlFace) {
    SdkWorld w;
    auto ad = w.sdk->create_rewarded_ad(kGoodId, "Owner");
    RewardedRecorder rec;
    rec.watch(*ad);
    EXPECT_TRUE(w.control().rewarded_loaded("Owner").has_value()) << "nothing requested yet";
    ad->load_ad(services::AdRequest::Builder().build());
    // 120 frames of a sixtieth make two seconds of world time, and the load is still open: time
    // alone does not finish it.
    for (int i = 0; i < 120; ++i) w.frame();
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_EQ(w.control().rewarded_state("Owner"), AdLoadState::Loading);

    EXPECT_FALSE(w.control().rewarded_loaded("Owner").has_value());
    EXPECT_TRUE(ad->is_loaded());
    EXPECT_EQ(rec.events, std::vector<std::string>{"loaded"}) << "delivered before the call returns";
    EXPECT_TRUE(w.control().rewarded_loaded("Owner").has_value()) << "no second load pending";
    // An owner with no ad is refused in the same way as one with nothing to load.
    EXPECT_TRUE(w.control().rewarded_loaded("Nobody").has_value());
}

TEST(AdSdk, MalformedIdFailsItsLoadInTheNextFrame) {
    SdkWorld w;
    auto ad = w.sdk->create_rewarded_ad("ca-app-pub-123/456", "Owner");
    RewardedRecorder rec;
    rec.watch(*ad);
    ad->load_ad(services::AdRequest::Builder().build());
    EXPECT_TRUE(rec.events.empty()) << "a load never ends inside the call";
    EXPECT_FALSE(ad->is_loaded());
    // No control call is needed for a malformed ID; the failure comes by itself with the next
    // frame, so the caller's handlers do not run inside its own load_ad.
    w.frame();
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0],
              "load-failed:Invalid ad unit id \"ca-app-pub-123/456\": expected ca-app-pub-<16 digits>/<10 digits>");
    EXPECT_TRUE(w.control().rewarded_loaded("Owner").has_value()) << "the failed load is not pending";
}

TEST(AdSdk, ControlAddressesTheNewestAdOfAnOwner) {
    SdkWorld w;
    auto first = w.sdk->create_rewarded_ad(kGoodId, "Owner");
    auto other = w.sdk->create_rewarded_ad(kGoodId, "Other");
    first->load_ad({});
    other->load_ad({});
    // Shares its owner's name with the first ad while both are loading, so the failure sent to
    // that name must land on this one alone.
    auto second = w.sdk->create_rewarded_ad(kGoodId, "Owner");
    second->load_ad({});
    EXPECT_FALSE(w.control().rewarded_load_failed("Owner", "no fill").has_value());
    EXPECT_EQ(second->load_state(), AdLoadState::Failed);
    EXPECT_EQ(first->load_state(), AdLoadState::Loading);
    EXPECT_EQ(other->load_state(), AdLoadState::Loading);
    second.reset();  // dropped by its owner: the control face no longer sees it
    // Loading and not Failed, because the name now leads back to the first ad, which the failure
    // did not touch.
    EXPECT_EQ(w.control().rewarded_state("Owner"), AdLoadState::Loading);
}

TEST(AdSdk, RewardedShowOnceEarnOncePerShow) {
    SdkWorld w;
    auto ad = w.sdk->create_rewarded_ad(kGoodId, "Owner");
    RewardedRecorder rec;
    rec.watch(*ad);
    // Shown before it is loaded: the call is ignored, and the count below stays at 0.
    ad->show();
    EXPECT_EQ(w.control().rewarded_shown("Owner"), 0) << "not loaded: nothing shown";
    ad->load_ad({});
    ASSERT_FALSE(w.control().rewarded_loaded("Owner"));
    EXPECT_TRUE(w.control().rewarded_earn("Owner", "coins", 10).has_value()) << "not on screen yet";

    ad->show();
    EXPECT_TRUE(ad->on_screen());
    // Showing uses up the load. The second show is therefore ignored, and the count stays at 1
    // until the ad is loaded and shown again.
    EXPECT_FALSE(ad->is_loaded());
    ad->show();
    EXPECT_EQ(w.control().rewarded_shown("Owner"), 1);

    EXPECT_FALSE(w.control().rewarded_closed("Owner"));
    EXPECT_TRUE(w.control().rewarded_closed("Owner").has_value()) << "closed already";
    // The reward belongs to the show and not to the time on screen: the first one after the close
    // is accepted, the next refused.
    EXPECT_FALSE(w.control().rewarded_earn("Owner", "coins", 10)) << "a late reward still arrives";
    EXPECT_TRUE(w.control().rewarded_earn("Owner", "coins", 10).has_value()) << "once per show";
    // The reward comes after the close here, so a listener cannot take a close without a reward as
    // final.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "closed", "earned:coins"}));
}

TEST(AdSdk, FailedShowLeavesTheScreenWithoutCloseOrReward) {
    SdkWorld w;
    auto ad = w.sdk->create_rewarded_ad(kGoodId, "Owner");
    RewardedRecorder rec;
    rec.watch(*ad);
    ad->load_ad({});
    ASSERT_FALSE(w.control().rewarded_loaded("Owner"));
    ad->show();
    // The ad had already raised its opening event. After this, close and reward are both refused,
    // so show-failed is the event that tells a listener the ad is over.
    EXPECT_FALSE(w.control().rewarded_show_failed("Owner", "no window"));
    EXPECT_FALSE(ad->on_screen());
    EXPECT_TRUE(w.control().rewarded_closed("Owner").has_value());
    EXPECT_TRUE(w.control().rewarded_earn("Owner", "coins", 1).has_value());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "show-failed:no window"}));
}

TEST(AdSdk, InterstitialOnScreenOutlivesItsReplacement) {
    SdkWorld w;
    std::vector<std::string> events;
    auto first = w.sdk->create_interstitial(kGoodId, "Mgr");
    // Attached to the first ad only, so whatever is recorded comes from it and not from the
    // replacement.
    first->on_ad_opening.attach(&events, [&](auto&, auto&) { events.push_back("opening"); });
    first->on_ad_closed.attach(&events, [&](auto&, auto&) { events.push_back("closed"); });
    first->on_ad_leaving_application.attach(&events, [&](auto&, auto&) { events.push_back("left"); });
    first->load_ad({});
    EXPECT_TRUE(w.control().interstitial_opened().has_value()) << "nothing on screen";
    ASSERT_FALSE(w.control().interstitial_loaded());
    first->show();
    // Tells whether the ad still exists without keeping it alive; once first is reassigned, the
    // test no longer owns it.
    std::weak_ptr<services::InterstitialAd> watch = first;
    first = w.sdk->create_interstitial(kGoodId, "Mgr");  // the replacement, loading
    first->load_ad({});
    EXPECT_FALSE(watch.expired()) << "kept while on screen";
    // The list below has two openings for a single show: one from show itself and one from this
    // call.
    EXPECT_FALSE(w.control().interstitial_opened());
    EXPECT_FALSE(w.control().interstitial_left());
    EXPECT_FALSE(w.control().interstitial_closed());
    EXPECT_TRUE(w.control().interstitial_closed().has_value());
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "opening", "left", "closed"}));
    // The state is that of the newest interstitial, while opened, left and closed went to the one
    // on screen.
    EXPECT_EQ(w.control().interstitial_state(), AdLoadState::Loading) << "the replacement";
    EXPECT_EQ(w.control().interstitials_shown(), 1);
}

TEST(AdSdk, BannerStates) {
    SdkWorld w;
    EXPECT_EQ(w.control().banner_state(), BannerState::None);
    auto banner = w.sdk->create_banner_view(kGoodId, services::kBannerSize, services::AdPosition::Bottom, "Mgr");
    banner->load_ad(services::AdRequest::Builder().build());
    // Loading alone does not put a banner up; it stays hidden until show.
    EXPECT_EQ(w.control().banner_state(), BannerState::Hidden);
    banner->show();
    EXPECT_EQ(w.control().banner_state(), BannerState::Shown);
    banner->hide();
    EXPECT_EQ(w.control().banner_state(), BannerState::Hidden);
    banner->show();
    banner.reset();  // its creator went away without destroying it: it stays up
    EXPECT_EQ(w.control().banner_state(), BannerState::Shown);

    auto second = w.sdk->create_banner_view("bad", services::kBannerSize, services::AdPosition::Bottom, "Mgr");
    second->load_ad({});
    // The error is there as soon as load_ad returns, unlike a rewarded ad's failure, which waits
    // for a frame.
    EXPECT_TRUE(second->load_error().has_value());
    // Two, because the first banner still counts although its pointer was dropped.
    EXPECT_EQ(w.control().banner_views(), 2);
    second->destroy();
    // Destroying is final: a later show does not bring the banner back, and only the first one is
    // left in the count.
    second->show();
    EXPECT_FALSE(second->visible());
    EXPECT_EQ(w.control().banner_views(), 1);
}

}  // namespace
