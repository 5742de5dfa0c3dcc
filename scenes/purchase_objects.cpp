// The purchase manager and the daily-rewards calendar in the menu scene.
#include "menu/Main_Menu.h"
#include "platform/services/daily_rewards_calendar.h"
#include "purchases/InAppPurchaseManager.h"
#include "scenes/money_objects.h"
#include "scenes/scene_settings.h"

namespace commando {

void add_purchase_manager(engine::World& world) {
    auto& manager = world.create_object("InAppPurchaseManager").add_component<InAppPurchaseManager>();
    using Types = InAppPurchaseManager::InAppHandler::InAppTypes;
    for (const settings::ProductSetting& product : settings::kProducts)
        manager.currentInApps.push_back({std::string(product.name), std::string(product.id),
                                         product.consumable ? Types::Consumable : Types::NonConsumable});
}

void add_daily_rewards(engine::World& world, Main_Menu& menu) {
    services::DailyRewardsCalendar& calendar = services::make_daily_rewards_calendar(world);
    // The calendar's claim runs the menu's grant, while that menu lives.
    calendar.on_claimed = [target = engine::Ref<Main_Menu>(&menu)](int day) {
        if (Main_Menu* m = target.get()) m->DailyRewardClaimed(day);
    };
}

}  // namespace commando
