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
};

}  // namespace combat
