#pragma once

#include <glm/glm.hpp>

namespace client {

// How one environment set looks: sky, light, fog and the colours of what
// stands in it. A look decides nothing; it only dresses the map.
struct WorldLook {
    glm::vec3 sky_top;
    glm::vec3 sky_horizon;
    glm::vec3 sun_colour;      // direct light
    glm::vec3 ambient;         // light from the sky, on faces turned up
    glm::vec3 ambient_ground;  // light thrown back by the ground, on faces turned down
    glm::vec3 to_sun;          // unit vector toward the light
    glm::vec3 fog_colour;
    float fog_density = 0;     // per metre, exponential fog

    glm::vec3 ground;          // walkable cells
    glm::vec3 rough;           // the ground one cannot walk: rock and cliff
    glm::vec3 wall;
    glm::vec3 building;
    glm::vec3 crate;
    glm::vec3 cover;
    glm::vec3 uniform;         // the enemies' clothes
    glm::vec3 gear;            // their helmets and webbing
};

// Environment 1 is sunlit sand at midday, environment 2 snow at dusk; any
// other number reads as 1.
WorldLook look_for_environment(int environment);

}  // namespace client
