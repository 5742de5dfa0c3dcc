#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/combat/collision.h"
#include "platform/combat/nav_grid.h"
#include "tests/combat/test_map.h"

namespace combat_test {
namespace {

using combat::Obstacle;
using engine::Vec3;

TEST(Geometry, SegmentsStopAtBoxesTheyReachAndPassOverLowerOnes) {
    const Obstacle wall = box(-5, 4, 5, 5, 3);
    const Obstacle crate = box(-1, 4, 1, 5, 1);
    struct Case {
        const char* name;
        const Obstacle& box;
        Vec3 a, b;
        bool hits;
    };
    const Case cases[] = {
        {"through a wall at eye height", wall, {0, 1.7, 0}, {0, 1.7, 10}, true},
        {"over a crate at eye height", crate, {0, 1.7, 0}, {0, 1.7, 10}, false},
        {"into a crate at chest height", crate, {0, 0.9, 0}, {0, 0.9, 10}, true},
        {"short of the wall", wall, {0, 1.7, 0}, {0, 1.7, 3.9}, false},
        {"beside the wall", wall, {6, 1.7, 0}, {6, 1.7, 10}, false},
        {"down onto the crate top", crate, {0, 3, 4.5}, {0, 0.5, 4.5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combat::segment_enters_box(c.box, c.a, c.b).has_value(), c.hits);
    }
    EXPECT_NEAR(*combat::segment_enters_box(wall, {0, 1, 0}, {0, 1, 10}), 0.4, 1e-12);
}

TEST(Geometry, CylindersAreHitByHeight) {
    const Vec3 feet{0, 0, 10};
    EXPECT_NEAR(*combat::segment_enters_cylinder({0, 1.6, 0}, {0, 1.6, 20}, feet, 0.4, 1.8), 9.6 / 20, 1e-9);
    EXPECT_FALSE(combat::segment_enters_cylinder({0, 2.0, 0}, {0, 2.0, 20}, feet, 0.4, 1.8));  // over the head
    EXPECT_FALSE(combat::segment_enters_cylinder({1, 1.0, 0}, {1, 1.0, 20}, feet, 0.4, 1.8));  // beside
    EXPECT_TRUE(combat::segment_enters_cylinder({0, 3, 0}, {0, 0, 20}, feet, 0.4, 1.8));       // falling into it
}

TEST(Geometry, BodiesSlideAlongBoxesAndStayOnTheGround) {
    combat::LevelMap map = open_square();
    map.obstacles.push_back(box(-5, 4, 5, 5, 3));
    // Running north-east into the wall keeps the eastward part of the move.
    Vec3 at{0, 0, 3.5};
    for (int i = 0; i < 20; ++i) at = combat::slide_circle(map, false, at, 0.1, 0.1, 0.4);
    EXPECT_NEAR(at.z, 3.6, 1e-9);
    EXPECT_NEAR(at.x, 2.0, 1e-9);
    // The edge of the walkable ground stops a body too.
    at = {19.5, 0, 0};
    at = combat::slide_circle(map, false, at, 1.0, 0, 0.4);
    EXPECT_DOUBLE_EQ(at.x, 19.5);
    // A body that finds itself inside a box is put out by the nearest side.
    Vec3 inside{4.9, 0, 4.5};
    combat::push_out_of_boxes(map.obstacles, inside, 0.4);
    EXPECT_NEAR(inside.x, 5.4, 1e-9);
}

TEST(Geometry, PathsGoAroundBoxesAndNotIntoClosedRooms) {
    combat::LevelMap map = open_square();
    map.obstacles.push_back(box(-10, 4, 10, 5, 3));
    // A closed room: four walls around (15, -15).
    map.obstacles.push_back(box(12, -18, 18, -17, 3));
    map.obstacles.push_back(box(12, -13, 18, -12, 3));
    map.obstacles.push_back(box(12, -18, 13, -12, 3));
    map.obstacles.push_back(box(17, -18, 18, -12, 3));
    const combat::NavGrid grid(map, 0.4);

    const std::vector<Vec3> path = grid.path({0, 0, 0}, {0, 0, 10});
    ASSERT_FALSE(path.empty());
    EXPECT_NEAR(path.back().z, 10, 1e-9);
    // Every leg is a straight walk on open cells, and one leg passes the wall's end.
    Vec3 at{0, 0, 0};
    bool went_round = false;
    for (const Vec3& p : path) {
        EXPECT_TRUE(grid.straight_walk(at, p));
        went_round |= std::abs(p.x) >= 10;
        at = p;
    }
    EXPECT_TRUE(went_round);
    EXPECT_TRUE(grid.path({0, 0, 0}, {15, 0, -15}).empty());
    EXPECT_TRUE(grid.path_toward_shared_goal({0, 0, 0}, {15, 0, -15}).empty());
    EXPECT_TRUE(grid.path_toward_shared_goal({15, 0, -15}, {0, 0, 0}).empty());
    EXPECT_FALSE(grid.open_at(0, 4.5));
}

// A straight walk is open when every cell the line crosses is, and never
// when it leaves the grid, however near the grid's edge it runs.
TEST(Geometry, StraightWalksSeeTheCellsTheyCrossAndStayOnTheGrid) {
    combat::LevelMap map = open_square();       // cells of 1 m from -20 to 20
    map.obstacles.push_back(box(0, 0, 1, 1, 3));  // closes the one cell it fills
    const combat::NavGrid grid(map, 0.4);
    struct Case {
        Vec3 a, b;
        bool open;
    };
    const Case cases[] = {
        {{-5, 0, 0.5}, {5, 0, 0.5}, false},       // through the closed cell
        {{0.5, 0, -5}, {0.5, 0, 5}, false},
        {{-0.5, 0, 0.7}, {0.7, 0, -0.5}, false},  // across its corner
        {{-5, 0, 1.2}, {5, 0, 1.2}, true},        // the row beside it
        {{-5, 0, -0.1}, {5, 0, -0.1}, true},
        {{-19.9, 0, -19.9}, {19.9, 0, -19.9}, true},  // along the grid's edges
        {{-19.9, 0, -19.9}, {-19.9, 0, 19.9}, true},
        {{19.99, 0, 10}, {19.99, 0, -10}, true},
        {{-10, 0, 0.2}, {-21, 0, 0.2}, false},  // off the grid
        {{-20.5, 0, 5}, {-10, 0, 5}, false},
        {{20, 0, 5}, {10, 0, 5}, false},        // from the very edge, outside
        {{3, 0, -30}, {3, 0, 30}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.straight_walk(c.a, c.b), c.open) << c.a.x << ", " << c.a.z << " to " << c.b.x << ", " << c.b.z;
        EXPECT_EQ(grid.straight_walk(c.b, c.a), c.open) << c.b.x << ", " << c.b.z << " to " << c.a.x << ", " << c.a.z;
    }
}

double length_of(Vec3 from, const std::vector<Vec3>& path) {
    double total = 0;
    for (const Vec3& p : path) total += std::hypot(p.x - from.x, p.z - from.z), from = p;
    return total;
}

// Paths are shortest. A wall has two gaps: the one nearer the straight
// line leads into a winding passage that reaches the goal only the long
// way round (where a greedy search goes); the other is the short way.
// Each bound is the taut string round the corners, grown by a body's
// radius, plus a grid's slack.
TEST(Geometry, PathsAreShortest) {
    combat::LevelMap map = open_square(40);
    for (const combat::Obstacle& wall : {
             box(-40, 0, -10, 1, 3), box(-6, 0, 2, 1, 3), box(6, 0, 40, 1, 3),  // gaps at x -10..-6 and 2..6
             box(1, 1, 2, 18, 3), box(6, 1, 7, 13, 3),                         // the passage north from the near gap
             box(1, 17, 14, 18, 3), box(7, 12, 19, 13, 3),                     // ... east under a cap
             box(18, 12, 19, 24, 3), box(1, 23, 19, 24, 3),                    // ... north, then west to the goal
         })
        map.obstacles.push_back(wall);
    const combat::NavGrid grid(map, 0.4);
    struct Case {
        Vec3 from, to;
        double shortest;
    };
    const Case cases[] = {
        {{0, 0, -20}, {0, 0, 25}, std::hypot(5.6, 19.6) + std::hypot(5.6, 23.6)},
        {{-30, 0, -30}, {-25, 0, -5}, std::hypot(5, 25)},
        {{-38, 0, -38}, {-25, 0, -5}, std::hypot(13, 33)},  // farther from the same goal
        {{10, 0, 5}, {30, 0, 5}, 20},
    };
    // Both ways of finding a path: its own search, and the shared goal's
    // field (kept between calls, rebuilt as the goal moves, spread only as
    // far as each start needs: so the cases run twice to read a field built
    // for another goal, and one start lies beyond another's for one goal).
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            for (const bool shared : {false, true}) {
                const std::vector<Vec3> path =
                    shared ? grid.path_toward_shared_goal(c.from, c.to) : grid.path(c.from, c.to);
                ASSERT_FALSE(path.empty());
                EXPECT_LE(length_of(c.from, path), c.shortest * 1.06 + 0.5)
                    << (shared ? "shared goal " : "") << "from " << c.from.x << ", " << c.from.z << " to " << c.to.x
                    << ", " << c.to.z;
                Vec3 at = c.from;
                for (const Vec3& p : path) {
                    EXPECT_TRUE(grid.straight_walk(at, p));
                    at = p;
                }
            }
}

// The shared goal's field gives ways as short as a body's own search (but
// for how each is pulled straight), on a winding course where a wrong step
// rule or a cost read before it is final sends the way down a longer turn,
// or nowhere. The field is spread only as far as each start needs, so the
// starts are asked nearest first, then farthest first.
TEST(Geometry, WaysDownTheSharedFieldAreAsShortAsOwnSearches) {
    combat::LevelMap map = open_square();
    // Walls across the square, their gaps at alternate ends: the way from
    // the south to the goal in the north winds back and forth.
    for (const double z : {-12.0, -4.0, 4.0, 12.0}) {
        const bool gap_east = static_cast<int>(z + 12) / 8 % 2 == 0;
        map.obstacles.push_back(gap_east ? box(-20, z, 14, z + 1, 3) : box(-14, z, 20, z + 1, 3));
    }
    map.obstacles.push_back(box(-3, 14, 3, 16, 3));  // a pillar beside the goal
    const combat::NavGrid grid(map, 0.4);
    const Vec3 goal{0.3, 0, 18.6};
    std::vector<Vec3> starts;
    for (double z = 17; z > -20; z -= 3.7)
        for (double x = -18.2; x < 19; x += 6.1) starts.push_back({x, 0, z});
    for (int round = 0; round < 2; ++round) {
        for (const Vec3& from : starts) {
            if (!grid.open_at(from.x, from.z)) continue;
            const std::vector<Vec3> own = grid.path(from, goal), shared = grid.path_toward_shared_goal(from, goal);
            ASSERT_FALSE(own.empty());
            ASSERT_FALSE(shared.empty()) << "from " << from.x << ", " << from.z;
            EXPECT_LE(length_of(from, shared), length_of(from, own) * 1.05 + 0.2) << "from " << from.x << ", " << from.z;
            Vec3 at = from;
            for (const Vec3& p : shared) {
                EXPECT_TRUE(grid.straight_walk(at, p));
                at = p;
            }
        }
        std::reverse(starts.begin(), starts.end());
        grid.path_toward_shared_goal({0, 0, -18}, {-18, 0, -18});  // the next round spreads afresh
    }
}

// The shared field's walking distances against a plain search of the
// cells (every step relaxed until nothing changes), for every open cell of
// a course of walls and pillars, asked in a scattered order so that the
// field is spread a little further each time, for one goal and then
// another. A cost taken for final while a shorter way to it still waits
// shows here as a cell farther than it is.
TEST(Geometry, TheSharedFieldsWalksAreTheShortest) {
    combat::LevelMap map = open_square(10);  // 20 x 20 cells of 1 m
    for (const combat::Obstacle& b : {box(-10, -4, 5, -3, 3), box(-5, 3, 10, 4, 3), box(-2, -1, 0, 1, 3),
                                      box(3, -1, 4, 0, 3), box(-7, 6, -6, 9, 3)})
        map.obstacles.push_back(b);
    const combat::NavGrid grid(map, 0.4);
    constexpr int kSide = 20;
    const auto centre = [](int cell) { return Vec3{-10 + cell % kSide + 0.5, 0, -10 + cell / kSide + 0.5}; };
    const auto open = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < kSide && r < kSide && grid.open_at(centre(r * kSide + c).x, centre(r * kSide + c).z);
    };
    for (const Vec3& goal : {Vec3{8.5, 0, 8.5}, Vec3{-8.5, 0, -8.5}}) {
        std::vector<double> shortest(kSide * kSide, 1e9);
        shortest[static_cast<std::size_t>(std::floor(goal.z + 10) * kSide + std::floor(goal.x + 10))] = 0;
        for (bool changed = true; changed;) {
            changed = false;
            for (int cell = 0; cell < kSide * kSide; ++cell) {
                const int c = cell % kSide, r = cell / kSide;
                if (!open(c, r)) continue;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        if ((dr == 0 && dc == 0) || !open(c + dc, r + dr)) continue;
                        if (dr != 0 && dc != 0 && (!open(c + dc, r) || !open(c, r + dr))) continue;
                        const double through = shortest[static_cast<std::size_t>((r + dr) * kSide + c + dc)] +
                                               (dr != 0 && dc != 0 ? std::sqrt(2.0) : 1.0);
                        double& known = shortest[static_cast<std::size_t>(cell)];
                        if (through < known - 1e-9) known = through, changed = true;
                    }
            }
        }
        for (int k = 0; k < kSide * kSide; ++k) {
            const int cell = k * 37 % (kSide * kSide);  // 37 is prime to 400: every cell once
            if (!open(cell % kSide, cell / kSide)) continue;
            const std::optional<double> walk = grid.walk_distance(centre(cell), goal);
            ASSERT_TRUE(walk.has_value()) << "cell " << cell;
            EXPECT_NEAR(*walk, shortest[static_cast<std::size_t>(cell)], 1e-3) << "cell " << cell;
        }
    }
    // A cell walled in all round has no walk.
    map.obstacles.push_back(box(-10, -10, -7, -9, 3));
    map.obstacles.push_back(box(-8, -10, -7, -7, 3));
    map.obstacles.push_back(box(-10, -8, -7, -7, 3));
    const combat::NavGrid closed(map, 0.4);
    EXPECT_FALSE(closed.walk_distance({-9.5, 0, -8.5}, {8.5, 0, 8.5}).has_value());
}

// A body keeps its last way toward the shared goal and is handed it back
// when it asks again from the same place: whatever was asked in between,
// on whichever grid, the kept way is the one a fresh ask gives. Each step
// asks fresh first (which may spread a new field), then through the kept
// way, on the same grid in the same state.
TEST(Geometry, AKeptWayToTheSharedGoalIsTheWayAskedAfresh) {
    combat::LevelMap west = open_square(), east = open_square();
    west.obstacles.push_back(box(-10, 4, 10, 5, 3));  // the short way round is east of it
    east.obstacles.push_back(box(-10, 4, 19, 5, 3));  // only west of it
    const combat::NavGrid west_grid(west, 0.4), east_grid(east, 0.4);
    struct Ask {
        const combat::NavGrid* grid;
        Vec3 from, to;
    };
    const Ask asks[] = {
        {&west_grid, {2.3, 0, 0}, {2.4, 0, 10}},
        {&east_grid, {2.3, 0, 0}, {2.4, 0, 10}},    // the same ask of another grid
        {&west_grid, {2, 0, 0}, {2, 0, 10}},
        {&west_grid, {2, 0, 0}, {2, 0, 10}},        // asked again: read back
        {&west_grid, {2, 0, 0}, {2.4, 0, 10}},      // the goal moved within its cell
        {&west_grid, {9.9, 0, 0.5}, {10.5, 0, 10}}, // sees past the wall's end
        {&west_grid, {9.1, 0, 0.5}, {10.5, 0, 10}}, // moved within its cell, it does not
        {&west_grid, {0, 0, -15}, {15, 0, 15}},     // far off: a new field
        {&west_grid, {2.3, 0, 0}, {2.4, 0, 10}},    // the old goal's field anew
    };
    combat::NavGrid::SharedWay kept;
    for (std::size_t i = 0; i < std::size(asks); ++i) {
        const Ask& a = asks[i];
        const std::vector<Vec3> fresh = a.grid->path_toward_shared_goal(a.from, a.to);
        ASSERT_FALSE(fresh.empty()) << "ask " << i;
        EXPECT_EQ(a.grid->path_toward_shared_goal(a.from, a.to, &kept), fresh) << "ask " << i;
    }
    // The two grids do answer that ask differently, round either end.
    EXPECT_GT(west_grid.path_toward_shared_goal({2.3, 0, 0}, {2.4, 0, 10}).front().x, 9);
    EXPECT_LT(east_grid.path_toward_shared_goal({2.3, 0, 0}, {2.4, 0, 10}).front().x, -9);
}

}  // namespace
}  // namespace combat_test
