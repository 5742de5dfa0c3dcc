#pragma once

#include <string_view>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"

namespace commando {

// Writes the briefing of the mission being played into its text widget on
// its first frame.
class AutoText : public engine::Behaviour {
public:
    engine::Ref<engine::Text> objectiveText;

    void start() override;

    // The briefing of mission level 1 to 14; empty for any other number.
    static std::string_view briefing(int level);

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

}  // namespace commando
