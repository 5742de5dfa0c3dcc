// The store panel's reveal, the rewarded offers' codes and the outside links.
#include <map>
#include <string>
#include <vector>

#include "platform/services/sound.h"
#include "scenes/scene_settings.h"
#include "tests/menu_offers/offers_fixture.h"

namespace offers_test {
namespace {

// Counts plays since the world was launched. The store's reveal is heard through this object's
// audio source.
int reveal_sounds(engine::World& world) {
    return world.find("M4_Fire")->get_component<engine::AudioSource>()->play_count();
}
int button_sounds(engine::World& world) { return world.service<services::SoundService>()->plays("Button"); }

TEST_F(OffersTest, StoreCardsComeOneByOneAndGoWithThePanel) {
    frames(1);
    // The button count is cumulative too, so it is noted before the click and compared afterwards.
    const int sounds = button_sounds(*world);
    call("Store_Clicked");
    EXPECT_TRUE(shown(menu().StorePanal));

    const std::vector<std::pair<const char*, engine::ObjectRef>> cards = {
        {"goldCard", menu().goldCard}, {"medCard", menu().medCard}, {"gunCard", menu().gunCard}, {"greCard", menu().greCard}};
    std::map<std::string, double> shown_at;
    // No frame runs between the click and this reading, so the delays are measured from the
    // opening itself.
    const double opened = world->game_time();
    // Sixty frames cover one second, twice the longest expected delay.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Keeps the first frame in which a card is seen; later frames must not overwrite it.
        for (const auto& [name, card] : cards)
            if (shown(card) && !shown_at.contains(name)) shown_at[name] = world->game_time() - opened;
    }
    const std::map<std::string, double> expected = {{"goldCard", 0.2}, {"medCard", 0.3}, {"gunCard", 0.4}, {"greCard", 0.5}};
    for (const auto& [name, at] : expected) {
        ASSERT_TRUE(shown_at.contains(name)) << name;
        // A card can appear only on a frame, so it may be up to one frame off: 0.2 s is 12 frames,
        // and 13 frames (about 0.217 s) still pass. The 1e-9 absorbs rounding in the summed steps.
        EXPECT_NEAR(shown_at[name], at, 1.0 / 60 + 1e-9) << name;
    }
    EXPECT_EQ(reveal_sounds(*world), 4);
    EXPECT_EQ(button_sounds(*world), sounds) << "the store makes no button sound";

    call("back_StorePanal");
    EXPECT_FALSE(shown(menu().StorePanal));
    // Hiding the panel alone would leave the cards' own flags set, since shown() reads
    // active_self(). They must be hidden themselves to be revealed anew next time.
    for (const auto& [name, card] : cards) EXPECT_FALSE(shown(card)) << name;
}

TEST_F(OffersTest, EachOfferStoresItsCodeWithoutFlushing) {
    // Codes are compared literally, and some differ in form from their handler:
    // Rewarded_3HealthKits stores Get3HealthKit, without the s.
    const std::vector<std::pair<const char*, const char*>> offers = {
        {"Rewarded_200Coins", "Get200Coins"},   {"Rewarded_500Coins", "Get500Coins"},
        {"Rewarded_1HealthKit", "Get1HealthKit"}, {"Rewarded_3HealthKits", "Get3HealthKit"},
        {"Rewarded_1Grenade", "Get1Grenade"},   {"Rewarded_3GrenadePack", "Get3Grenade"},
        {"Rewarded_1GunPack", "Get1Gun"},       {"Rewarded_ULNextLevel", "ULNextLevel"},
    };
    frames(1);
    // Taken after the first frame, so that a flush during startup is not blamed on the offers.
    const auto flushes = world->store().flush_count();
    for (const auto& [handler, code] : offers) {
        call(handler);  // no rewarded ad is loaded: the code stays behind
        EXPECT_EQ(world->store().get_string("AdString"), code) << handler;
    }
    EXPECT_EQ(world->store().flush_count(), flushes);
    // Storing a code is not a reward: the coin offers leave the balance at 0.
    EXPECT_EQ(pref("coins"), 0);
}

TEST_F(OffersTest, LinksOpenTheirPages) {
    struct Case {
        const char* handler;
        std::string_view url;
        int button_sounds;
    };
    const Case cases[] = {
        {"rateUs", commando::settings::kStorePageLink, 1},
        {"more", commando::settings::kDeveloperPageLink, 1},
        {"privacy", commando::settings::kPrivacyPolicyLink, 1},
        {"CrossAd1", commando::settings::kCrossPromoLink1, 0},
        {"CrossAd2", commando::settings::kCrossPromoLink2, 0},
    };
    frames(1);
    auto& sound = *world->service<services::SoundService>();
    // Lowered first, so that the 1.0 checked at the end can come only from a handler that raised
    // it.
    sound.set_ui_sound_volume("Button", 0.25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        const int before = button_sounds(*world);
        call(c.handler);
        ASSERT_FALSE(world->opened_urls().empty());
        EXPECT_EQ(world->opened_urls().back(), c.url);
        EXPECT_EQ(button_sounds(*world) - before, c.button_sounds);
    }
    // The URL list keeps growing across the cases, so equal sizes mean one page per handler and no
    // extra.
    EXPECT_EQ(world->opened_urls().size(), std::size(cases));
    EXPECT_DOUBLE_EQ(sound.volume("Button"), 1.0) << "privacy plays it at full volume";
}

TEST_F(OffersTest, CrossPromotionPanelCloses) {
    frames(1);
    // Shown directly, so the test depends on the exit handler alone and not on what opens the
    // panel.
    menu().CrossAd->show();
    call("CrossAd_Exit");
    EXPECT_FALSE(shown(menu().CrossAd));
}

}  // namespace
}  // namespace offers_test
