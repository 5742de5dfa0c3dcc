/*
 * Takes a snapshot of what lies around the player and turns positions into bearings and words.
 * Enemies come from the kit's active pack, while the objective and pick-ups come from a walk
 * through the level's object tree. The contacts hold plain pointers to scene objects, so a
 * snapshot should not be kept after those objects may be gone.
 */
#include "platform/combat/surroundings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/combat/level_geometry.h"
#include "platform/engine/world.h"

namespace combat {

namespace {

// The objective (by its scene name) and the pick-ups under the level root
// that are still there and shown, in scene order.
void collect_spots(const engine::GameObject& o, const LevelMap& map, std::vector<Contact>& objective,
                   std::vector<Contact>& pickups) {
    for (const engine::GameObject* child : o.children()) {
        // Skipping here also skips everything beneath the child, so a hidden group hides its
        // pick-ups.
        if (!child->live() || !child->active_self()) continue;
        const std::string& name = child->name();
        if (map.objective && name == map.objective->name)
            objective.push_back({Contact::Kind::Objective, child, child->position});
        else if (name == "HealthPickup")
            pickups.push_back({Contact::Kind::HealthPickup, child, child->position});
        else if (name == "GrenadePickup")
            pickups.push_back({Contact::Kind::GrenadePickup, child, child->position});
        collect_spots(*child, map, objective, pickups);
    }
}

}  // namespace

// Without a level or a player the result is empty and `present` stays false.
Surroundings surroundings_of(engine::World& world, EnemiesListed enemies) {
    Surroundings s;
    CombatKit* kit = world.service<CombatKit>();
    const LevelGeometry* level = active_level_geometry(world);
    const FirstPersonPlayer* player = kit ? kit->player(world) : nullptr;
    if (!level || !player) return s;
    s.present = true;
    s.player = player->feet();
    s.yaw = player->yaw();

    // One enemy that is aware or near enough reveals the whole pack: with two unaware enemies at
    // 24 and 40 metres, both are listed.
    bool sensed = enemies == EnemiesListed::Always;
    for (const Enemy* e : kit->active_enemies()) {
        if (e->dead()) continue;
        sensed = sensed || e->aware() || flat_distance(e->feet(), s.player) <= kEnemiesSensedWithin;
        s.contacts.push_back({Contact::Kind::Enemy, &e->game_object(), e->feet()});
    }
    // Must run before the other spots are added, as it empties the whole list.
    if (!sensed) s.contacts.clear();

    std::vector<Contact> objective, pickups;
    collect_spots(level->game_object(), *level->map, objective, pickups);
    s.contacts.insert(s.contacts.end(), objective.begin(), objective.end());
    s.contacts.insert(s.contacts.end(), pickups.begin(), pickups.end());
    return s;
}

// Wrapping keeps the turn short across the back: facing 170° with the point at -170°, the raw
// -340° becomes 20°, to the right.
double bearing_to(const Surroundings& s, const engine::Vec3& at) {
    return wrap_angle(std::atan2(at.x - s.player.x, at.z - s.player.z) - s.yaw);
}

std::string direction_word(double bearing) {
    static constexpr std::array<const char*, 8> kWords = {"ahead",  "ahead-right", "right", "behind-right",
                                                          "behind", "behind-left", "left",  "ahead-left"};
    // Rounding centres each sector on its direction, so "ahead" spans 22.5° to either side.
    const double sector = std::numbers::pi / 4;
    const long index = std::lround(wrap_angle(bearing) / sector);
    // Negative indices wrap round: a bearing of -90° gives -2, then 6, "left"; 180° and -180° both
    // give 4, "behind".
    return kWords[static_cast<std::size_t>((index % 8 + 8) % 8)];
}

}  // namespace combat
