/*
 * Holds two fixed palettes and picks one by environment number; a WorldLook is built anew on each
 * call and returned by value, so changing one result leaves later ones alone.
 */
#include "platform/client/world_look.h"

namespace client {

namespace {

WorldLook sunlit_sand() {
    // The glm members have no default value in WorldLook, so a look has to assign each of them
    // itself.
    WorldLook look;
    look.sky_top = {0.22f, 0.46f, 0.82f};
    look.sky_horizon = {0.78f, 0.84f, 0.90f};
    look.sun_colour = {1.00f, 0.93f, 0.80f};
    look.ambient = {0.46f, 0.48f, 0.56f};
    look.ambient_ground = {0.40f, 0.34f, 0.26f};
    // The triple is about 0.98 long, so it is normalized to keep to_sun a unit vector. Its height
    // share, 0.80 / 0.98, puts the light some 54 degrees up.
    look.to_sun = glm::normalize(glm::vec3(0.45f, 0.80f, 0.35f));
    look.fog_colour = {0.80f, 0.80f, 0.76f};
    look.fog_density = 0.006f;
    look.ground = {0.84f, 0.72f, 0.52f};
    look.rough = {0.66f, 0.50f, 0.34f};
    look.wall = {0.76f, 0.60f, 0.44f};
    look.building = {0.88f, 0.80f, 0.66f};
    look.crate = {0.56f, 0.40f, 0.22f};
    look.cover = {0.70f, 0.62f, 0.44f};
    look.uniform = {0.62f, 0.55f, 0.38f};
    look.gear = {0.36f, 0.33f, 0.22f};
    return look;
}

WorldLook snow_at_dusk() {
    WorldLook look;
    look.sky_top = {0.10f, 0.10f, 0.26f};
    look.sky_horizon = {0.88f, 0.48f, 0.36f};
    look.sun_colour = {0.95f, 0.55f, 0.35f};
    look.ambient = {0.34f, 0.38f, 0.56f};
    look.ambient_ground = {0.36f, 0.34f, 0.40f};
    // Here 0.18 over a length of about 0.91 leaves the light only some 11 degrees up.
    look.to_sun = glm::normalize(glm::vec3(-0.70f, 0.18f, 0.55f));
    look.fog_colour = {0.46f, 0.42f, 0.52f};
    look.fog_density = 0.018f;
    look.ground = {0.90f, 0.92f, 0.97f};
    look.rough = {0.46f, 0.48f, 0.53f};
    look.wall = {0.60f, 0.60f, 0.63f};
    look.building = {0.48f, 0.50f, 0.55f};
    look.crate = {0.30f, 0.36f, 0.26f};
    look.cover = {0.78f, 0.80f, 0.84f};
    look.uniform = {0.82f, 0.84f, 0.86f};
    look.gear = {0.40f, 0.42f, 0.45f};
    return look;
}

}  // namespace

WorldLook look_for_environment(int environment) { return environment == 2 ? snow_at_dusk() : sunlit_sand(); }

}  // namespace client
