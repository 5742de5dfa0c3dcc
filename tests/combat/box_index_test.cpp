#include <gtest/gtest.h>

#include <random>

#include "platform/combat/box_index.h"
#include "platform/combat/collision.h"
#include "tests/combat/test_map.h"

namespace combat_test {
namespace {

using engine::Vec3;

// The index answers exactly as the loop over every box: bodies inside
// boxes, wedged in corners between touching ones, pushed far (out of a big
// box), beyond the map's edge, and wider than the index answers for.
TEST(BoxIndex, PushesBodiesOutExactlyAsTryingEveryBox) {
    combat::LevelMap map = open_square();
    map.obstacles = {box(-5, 4, 5, 5, 3),     box(5, 4, 6, 9, 3),    box(-1, -1, 1, 1, 1),  box(-18, -18, -8, -8, 4),
                     box(10, -3, 10.5, 3, 2), box(10.5, 3, 14, 3.5, 2), box(-3, 12, -2, 13, 1), box(2, 12, 3, 19.5, 2),
                     box(15, 15, 16, 16, 1),  box(-19.5, 5, -18, 6, 1)};
    const combat::BoxIndex index(map);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-23, 23);
    for (const double radius : {0.4, 0.5, 0.6}) {
        for (int i = 0; i < 20000; ++i) {
            const Vec3 at{place(random), 0, place(random)};
            Vec3 indexed = at, every = at;
            index.push_out(indexed, radius);
            combat::push_out_of_boxes(map.obstacles, every, radius);
            ASSERT_EQ(indexed.x, every.x) << "from " << at.x << ", " << at.z << " radius " << radius;
            ASSERT_EQ(indexed.z, every.z) << "from " << at.x << ", " << at.z << " radius " << radius;
        }
    }
}

}  // namespace
}  // namespace combat_test
