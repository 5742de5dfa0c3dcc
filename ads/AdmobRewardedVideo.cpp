#include "ads/AdmobRewardedVideo.h"

#include <array>

#include "ads/prefs_grant.h"
#include "progress/keys.h"
#include "progress/reward_codes.h"
#include "ads/rewarded_ad_units.h"

namespace commando {

namespace {

struct CodeGrant {
    std::string_view code;
    PrefGrant grant;
};

// In the order the code is compared; the first exact match wins. "Get1Gun"
// has no counter: it grants a gun of its own (see grant_missing_gun).
constexpr std::array<CodeGrant, 9> kCodeGrants{{
    {reward_codes::Get200Coins, {keys::coins, 0, 200}},
    {reward_codes::Get1HealthKit, {keys::health, 0, 1}},
    {reward_codes::Get1Grenade, {keys::grenades, 0, 1}},
    {reward_codes::ULNextLevel, {keys::Unlock_Level, keys::kUnlockLevelDefault, 1}},
    {reward_codes::Get500Coins, {keys::coins, 0, 500}},
    {reward_codes::Get3HealthKit, {keys::health, 0, 3}},
    {reward_codes::Get1Gun, {{}, 0, 0}},
    {reward_codes::Get3Grenade, {keys::grenades, 0, 3}},
    {reward_codes::DoubleCoins, {keys::coins, 0, 200}},  // a flat 200, not a doubling
}};

constexpr int kFirstStoreGun = 2;
constexpr int kLastGun = 6;

// The gun pack: the lowest-numbered gun of the store (2 to 6) that is not
// owned becomes owned. With every gun owned there is nothing to give.
void grant_missing_gun(engine::PrefsStore& store) {
    for (int gun = kFirstStoreGun; gun <= kLastGun; ++gun) {
        const std::string_view key = keys::gun_key(gun);
        if (store.get_int(key, 0) == 1) continue;
        store.set_int(key, 1);
        store.save();
        return;
    }
}

}  // namespace

std::string AdmobRewardedVideo::rewarded_ad_unit_id() const { return std::string(rewarded_ad_units::kGame); }

void AdmobRewardedVideo::grant_earned_reward(engine::World& world) {
    engine::PrefsStore& store = world.store();
    const std::string code(store.get_string(keys::AdString, ""));
    for (const CodeGrant& entry : kCodeGrants) {
        if (entry.code != code) continue;
        if (entry.code == reward_codes::Get1Gun) {
            grant_missing_gun(store);
        } else {
            apply_grant(store, entry.grant);
            store.save();
        }
        // Cleared after the flush; the next flush persists it.
        store.set_string(keys::AdString, "");
        return;
    }
    // An unknown or empty code grants nothing and stays stored.
}

ENGINE_REGISTER_CLASS(AdmobRewardedVideo)

}  // namespace commando
