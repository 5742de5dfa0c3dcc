// The gameplay UI once a level is decided: reward panel, level-complete and
// level-failed screens with their reveals, the rate prompt, the unlock of
// the next level, the ways out of the scene and the rewarded offers.
#include <array>
#include <string>
#include <vector>

#include "ads/AdmobRewardedVideo.h"
#include "ads/AdsManager.h"
#include "gameplay/UI_Custom.h"
#include "platform/engine/world.h"
#include "platform/services/sound.h"
#include "progress/economy_overrides.h"
#include "progress/keys.h"
#include "progress/counters.h"
#include "progress/reward_codes.h"
#include "progress/scene_names.h"
#include "transitions/timed_reveal.h"

namespace commando {

namespace {

constexpr std::string_view kPointsEarned = "POINTS EARNED: ";
// Levels whose number is a multiple of this ask for a rating first.
constexpr int kRatePromptEvery = 3;

// What the collect button of each reward card credits.
struct RewardCard {
    int reward_no;
    std::string_view key;
    int amount;
};
constexpr std::array<RewardCard, 8> kRewardCards{{
    {1, keys::coins, 100},
    {2, keys::coins, 150},
    {3, keys::coins, 200},
    {4, keys::grenades, 1},
    {5, keys::grenades, 2},
    {6, keys::grenades, 3},
    {7, keys::health, 1},
    {8, keys::health, 2},
}};

using Step = UI_Custom::RevealElement;
constexpr std::array<Step, 10> kLevelCompleteReveal{{
    {0.5, &UI_Custom::LWtitle},
    {1.0, &UI_Custom::star1},
    {0.4, &UI_Custom::star2},
    {0.4, &UI_Custom::star3},
    {0.5, &UI_Custom::LWbg},
    {0.2, &UI_Custom::LWsub1},
    {0.2, &UI_Custom::LWad},
    {0.3, &UI_Custom::LWhomeBtn},
    {0.2, &UI_Custom::LWrestartBtn},
    {0.5, &UI_Custom::LWnextBtn},
}};
constexpr std::array<Step, 7> kLevelFailedReveal{{
    {0.5, &UI_Custom::LFtitle},
    {1.5, &UI_Custom::LFbg},
    {0.5, &UI_Custom::LFAd},
    {0.5, &UI_Custom::LFgrenadePack},
    {0.5, &UI_Custom::LFhealthPack},
    {2.0, &UI_Custom::LFhomeBtn},
    {0.5, &UI_Custom::LFrestartBtn},
}};

}  // namespace

// ---- reward panel and result screens ----------------------------------------------------------

void UI_Custom::show_rewardPanal() {
    engine::show(TopCoinBar);
    engine::show(RewardPanal);
    if (!RewardList.empty()) {
        // The panel may open again in one level (the vehicle trigger entered
        // twice): the card shown before goes, so one card shows each time.
        for (const engine::ObjectRef& shown : RewardList) engine::hide(shown);
        const int card = world().random_int(0, static_cast<int>(RewardList.size()));
        engine::show(RewardList[static_cast<std::size_t>(card)]);
    }
    if (auto* ads = AdsManager::instance.get()) ads->showAds();
}

void UI_Custom::RewardCollect_clicked(int reward_no) {
    for (const auto& card : kRewardCards) {
        if (card.reward_no != reward_no) continue;
        add_to_pref(card.key, card.amount);
        engine::hide(RewardPanal);
        show_levelComplete();  // saves the card's reward with the level's coins, in one flush
        return;
    }
}

void UI_Custom::show_levelComplete() {
    engine::show(TopCoinBar);
    if (auto* text = levelwin_coins.get()) text->text = std::string(kPointsEarned) + std::to_string(pref(keys::coins));
    add_to_pref(keys::coins, economy_overrides().level_complete_coins.value_or(kLevelCompleteCoins));
    world().store().save();
    start_sequence("LWShowAnim", LWShowAnim());
    if (pref(keys::Rated) != 0 || selectedLevelPrefs % kRatePromptEvery != 0) {
        engine::show(LevelComplete);
        apply_unlock_rule();
    } else {
        engine::show(rateDailoug);
    }
}

void UI_Custom::show_levelFailed() {
    engine::show(TopCoinBar);
    engine::show(LevelFailed);
    start_sequence("LFShowAnim", LFShowAnim());
    if (auto* ads = AdsManager::instance.get()) ads->showAds();
}

void UI_Custom::hide_levelComplete() { engine::hide(LevelComplete); }
void UI_Custom::hide_levelFailed() { engine::hide(LevelFailed); }

void UI_Custom::rateUsGameplay() {
    world().store().set_int(keys::Rated, 1);
    if (auto* sound = world().service<services::SoundService>()) {
        sound->play_ui_sound(kButtonSound);
        sound->set_ui_sound_volume(kButtonSound, 1);
    }
    world().open_url(storePageLink);
    engine::hide(rateDailoug);
    show_levelComplete();
}

void UI_Custom::notnow_button() {
    engine::hide(rateDailoug);
    engine::show(LevelComplete);
    apply_unlock_rule();
}

// Completing the highest unlocked level (1 to 13) unlocks the next one. The
// write waits for the next flush of any operation. A scene run unlocks at
// most one level, however often the level-complete screen comes up (the
// vehicle trigger can open the reward panel twice), so the count never
// skips a level nor passes the last one.
void UI_Custom::apply_unlock_rule() {
    if (levelUnlocked_) return;
    if (selectedLevelPrefs > keys::kMissionLevels - 1 || selectedLevelPrefs != unlockedLevelPrefs) return;
    levelUnlocked_ = true;
    counters::add(world().store(), keys::Unlock_Level, keys::kUnlockLevelDefault, 1);
}

// ---- reveals ----------------------------------------------------------------------------------

engine::Sequence UI_Custom::LWShowAnim() { return Reveal("LWShowAnim", kLevelCompleteReveal); }
engine::Sequence UI_Custom::LFShowAnim() { return Reveal("LFShowAnim", kLevelFailedReveal); }

// The last step ends every running instance of the reveal, so a second
// instance (rating restarts the level-complete one) ends with the first.
engine::Sequence UI_Custom::Reveal(std::string_view name, std::span<const RevealElement> steps) {
    std::vector<RevealStep> shown;
    shown.reserve(steps.size());
    for (const RevealElement& step : steps) shown.push_back({step.wait_before, this->*step.element});
    return timed_reveal(world(), std::move(shown), [this, name] { stop_sequences(name); });
}

// ---- ways out ----------------------------------------------------------------------------------

void UI_Custom::next() {
    if (selectedLevelPrefs <= keys::kMissionLevels - 1) {
        counters::add(world().store(), keys::Selected_Level, keys::kSelectedLevelLoadDefault, 1);
        BackForNextLevel = 1;
        BackFromGameplay = 1;
    }
    load_scene(scene_names::Main_Menu);
}

void UI_Custom::restart() {
    play_button_sound();
    load_scene(scene_names::GamePlay);
}

void UI_Custom::home() {
    BackFromGameplay = 1;
    play_button_sound();
    load_scene(scene_names::Main_Menu);
    if (auto* ads = AdsManager::instance.get()) ads->ShowInterstitial();
}

// ---- rewarded offers ------------------------------------------------------------------------------

void UI_Custom::Rewarded_DoubleCoins() { offer_rewarded(reward_codes::DoubleCoins); }
void UI_Custom::Rewarded_200Coins() { offer_rewarded(reward_codes::Get200Coins); }
void UI_Custom::Rewarded_3HealthKits() { offer_rewarded(reward_codes::Get3HealthKit); }
void UI_Custom::Rewarded_3GrenadePack() { offer_rewarded(reward_codes::Get3Grenade); }

// The code stays stored when no ad can be shown; the next offer replaces it.
void UI_Custom::offer_rewarded(std::string_view reward_code) {
    world().store().set_string(keys::AdString, reward_code);
    if (auto* video = AdmobRewardedVideo::instance.get()) video->ShowAd();
}

}  // namespace commando
