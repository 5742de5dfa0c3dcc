#pragma once

#include <optional>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace commando {

// The health counter of the gameplay screen: shows the text that the combat
// kit's health display last refreshed to.
class PlayerHealth : public engine::Behaviour {
public:
    // The latest health text; null until the kit first writes it.
    static std::optional<std::string>& HealthCounter() {
        return engine::World::current().local<PlayerHealth, std::optional<std::string>>();
    }

    engine::Ref<engine::Text> txt;

    void update() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

}  // namespace commando
