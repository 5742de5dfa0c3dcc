#include "scenes/money_objects.h"

namespace commando {

// Placeholders until the ads land.
void add_menu_ads(engine::World&, const engine::ObjectRef&) {}
void add_gameplay_ads(engine::World&, const engine::ObjectRef&) {}

}  // namespace commando
