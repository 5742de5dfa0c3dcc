#include "scenes/money_objects.h"

namespace commando {

// Placeholders until the money side lands.
void add_menu_ads(engine::World&, const engine::ObjectRef&) {}
void add_gameplay_ads(engine::World&, const engine::ObjectRef&) {}
void add_purchase_manager(engine::World&) {}
void add_daily_rewards(engine::World&, Main_Menu&) {}

}  // namespace commando
