#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace combat {

class CombatKit;
class Enemy;
class FirstPersonPlayer;

// The built-in player: plays the level through the same input actions as a
// person's hands. Its mind is a set of states, each a timed sequence:
//   exploring   walks toward the active pack
//   engaging    reacts, aims with a person's error, fires in bursts,
//               reloads, throws grenades at groups
//   taking cover when hurt: out of every shooter's sight, heals if it can
//   collecting  with no enemy left: walks into the pick-ups and the
//               objective as they show
// The states decide where to look, where to walk and when to pull the
// trigger; once per physics step its hands turn those into the actions
// (look axes that add up over the frame, held keys, taps), and only while
// the level is in play. Added to the player object by
// CombatKit::set_autoplay.
class AutoPlayer : public engine::Behaviour {
public:
    // How well it plays, as factors of its usual aim error (how far off the
    // chest a shot wanders) and reaction time (from first sight to the first
    // burst). 1 and 1 are its usual play; a worse player has larger ones.
    // Scaling draws no extra random numbers, so a run at 1 and 1 plays out
    // exactly as one that never set them.
    struct Skill {
        double aim_error = 1;
        double reaction = 1;
    };
    Skill skill;

    void on_enable() override;
    void on_disable() override;
    void fixed_update() override;

private:
    engine::Sequence Exploring();
    engine::Sequence Engaging(engine::Ref<Enemy> target);
    engine::Sequence TakingCover();
    engine::Sequence Collecting();
    void enter(engine::Sequence state);

    // Senses.
    FirstPersonPlayer* body() const;
    mutable engine::Ref<FirstPersonPlayer> body_;
    CombatKit* kit() const;
    // The nearest living enemy, or the nearest one in sight and in reach.
    Enemy* nearest_enemy(bool in_sight) const;
    bool sees(const Enemy& enemy) const;
    bool in_danger() const;  // some enemy that is fighting can see the body
    std::optional<engine::Vec3> cover_spot() const;
    engine::GameObject* nearest_volume() const;
    std::optional<engine::Vec3> grenade_target() const;

    // Intentions, read by the hands.
    void walk_to(const engine::Vec3& goal);
    void stand() { route_.clear(), goal_.reset(); }
    void press(std::string_view action);
    bool arrived(double within) const;

    // The hands.
    void steer();
    void follow_route();

    std::vector<engine::Vec3> route_;
    std::optional<engine::Vec3> goal_;
    double planned_at_ = -1;
    double covered_at_ = -1e9;
    // Where to look: a point, or along the route when empty.
    std::optional<engine::Vec3> look_point_;
    bool fire_ = false;
    double fire_tolerance_ = 0.03;  // radians off the aim at which a burst may go
    std::vector<std::string_view> presses_;
};

}  // namespace combat
