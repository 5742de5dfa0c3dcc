#include "scenes/money_objects.h"

namespace commando {

// Placeholders until purchases and daily rewards land.
void add_purchase_manager(engine::World&) {}
void add_daily_rewards(engine::World&, Main_Menu&) {}

}  // namespace commando
