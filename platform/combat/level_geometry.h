#pragma once

#include <memory>

#include "platform/combat/level_map.h"
#include "platform/engine/behaviour.h"

namespace combat {

// Sits on a level's root object (Level1 to Level14, SurvivalLevel): the map
// the kit fights on while that root is active in the hierarchy, and that a
// renderer draws.
class LevelGeometry : public engine::Behaviour {
public:
    std::shared_ptr<const LevelMap> map;

    // The level its root stands for, by the root's name: "Level7" is mission
    // level 7, "SurvivalLevel" survival (0); any other name -1.
    int level_number() const;
};

// The geometry with a map on a level root active in the hierarchy, or nullptr.
const LevelGeometry* active_level_geometry(engine::World& world);

}  // namespace combat
