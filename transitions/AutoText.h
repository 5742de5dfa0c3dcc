#pragma once

#include <string>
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
    // A mission of its own (a designer's map played alone): its briefing,
    // written in place of the selected level's when not empty.
    std::string ownBriefing;

    void start() override;

    // The briefing of mission level 1 to 14; empty for any other number.
    static std::string_view briefing(int level);

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

}  // namespace commando
