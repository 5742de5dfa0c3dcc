/*
 * Checks the meshes, cameras and draw order that the client derives from a combat map and a combat
 * view, working on plain vertex data with no window opened. Most tests build a small yard and an
 * enemy from the shared fixtures, change one field, pass the result through describe() and compare
 * the meshes of the returned frame. The static map is tested separately through map_boxes,
 * map_mesh and visible_near_first, and the last test reads a map and its pickups out of an engine
 * world. No state is shared between tests, so their order does not matter. Many expectations rest
 * on the fixture's numbers: 2 m cells, the eye at height 1.7 looking along +z, and the tank at z =
 * 9.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/client/world_frame.h"
#include "platform/client/world_map_mesh.h"
#include "platform/combat/level_geometry.h"
#include "platform/engine/world.h"
#include "tests/client/world_fixtures.h"

namespace {

using client::MapBox;
using client_test::enemy_ahead;
using client_test::yard_map;

// The viewport behind the cameras here, which puts the screen centre at (640, 360). Projected
// points are in these pixels, with y growing downwards.
constexpr int kWidth = 1280, kHeight = 720;

// Starts inside out, with min at the largest float and max at the lowest, so the first point added
// sets both corners. If nothing is added, contains() is false for any finite point.
struct ScreenBounds {
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Bounds the projected vertices in pixels. A vertex for which project() returns nothing, such as
// one behind the eye, is skipped, since it has no screen position. The box is not clipped to the
// viewport.
ScreenBounds on_screen(const client::Camera& camera, const client::WorldMesh& mesh) {
    ScreenBounds b;
    for (const client::WorldVertex& v : mesh)
        if (const auto p = client::project(camera, v.position)) {
            b.min = glm::min(b.min, *p);
            b.max = glm::max(b.max, *p);
        }
    return b;
}

// For an empty mesh this returns the lowest float, so a "greater than" check on it fails, but a
// "less than" check would pass with nothing drawn.
float highest(const client::WorldMesh& mesh) {
    float y = std::numeric_limits<float>::lowest();
    for (const client::WorldVertex& v : mesh) y = std::max(y, v.position.y);
    return y;
}

// Fills a fresh frame on each call, so two results differ just by their arguments. Time defaults
// to 0, which keeps animated parts still unless a test passes another time.
client::WorldFrame describe(const combat::LevelMap& map, const combat::CombatView& view, double seconds = 0,
                            const std::vector<client::PickupSpot>& pickups = {}) {
    client::WorldFrame frame;
    client::describe_world(map, view, pickups, seconds, kWidth, kHeight, frame);
    return frame;
}

// ---- the static map ---------------------------------------------------------------------

TEST(WorldMap, ObstaclesKeepTheirKindAndSizeAndEveryBlockedCellIsRock) {
    const combat::LevelMap map = yard_map();
    const std::vector<MapBox> boxes = client::map_boxes(map);
    // The grid has 6 x 8 = 48 cells and the walkable inside has 4 x 6 = 24, which leaves 24
    // blocked cells on the ring.
    ASSERT_EQ(boxes.size(), 4u + 24u);  // four obstacles, a ring of 24 blocked cells
    const MapBox::Kind kinds[] = {MapBox::Kind::Wall, MapBox::Kind::Building, MapBox::Kind::Crate, MapBox::Kind::Cover};
    // The obstacles must come first and in the map's own order, because boxes[i] is matched to
    // obstacles[i] by index. The rocks follow from index 4.
    for (std::size_t i = 0; i < 4; ++i) {
        const combat::Obstacle& o = map.obstacles[i];
        EXPECT_EQ(boxes[i].kind, kinds[i]) << o.name;
        EXPECT_EQ(boxes[i].min, glm::vec3(o.min_x, 0, o.min_z)) << o.name;
        EXPECT_EQ(boxes[i].max, glm::vec3(o.max_x, o.height, o.max_z)) << o.name;
    }
    for (std::size_t i = 4; i < boxes.size(); ++i) {
        const MapBox& rock = boxes[i];
        EXPECT_EQ(rock.kind, MapBox::Kind::Rock);
        EXPECT_FLOAT_EQ(rock.max.x - rock.min.x, 2.0f);
        EXPECT_GT(rock.max.y, 1.0f);
        // Maps the rock's middle back to a cell through the map's own lookup. A box shifted by a
        // whole cell would land on a walkable one somewhere along the ring and fail.
        const glm::vec3 centre = (rock.min + rock.max) * 0.5f;
        EXPECT_FALSE(map.walkable_at(centre.x, centre.z)) << centre.x << "," << centre.z;
    }
}

// The ground's triangles lying on the plane, in xz.
std::vector<std::array<glm::vec2, 3>> ground_triangles(const client::WorldMesh& mesh) {
    std::vector<std::array<glm::vec2, 3>> out;
    // The mesh is a plain triangle list: three vertices in a row form a triangle, with no index
    // buffer. The surface is stored in the vertex as a float, hence the cast, and the first
    // corner's value decides for the triangle.
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        if (mesh[i].surface != static_cast<float>(client::Surface::Ground)) continue;
        std::array<glm::vec2, 3> t;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(mesh[i + k].position.y, 0.0f);
            t[k] = {mesh[i + k].position.x, mesh[i + k].position.z};
        }
        out.push_back(t);
    }
    return out;
}

// Tests which side of each edge the point lies on. For the triangle (0,0), (2,0), (0,2) and the
// point (0.5, 0.5) the three values are 1, 2 and 1, so it is inside. Accepting all-negative values
// as well makes the winding irrelevant. Zero counts as inside, so a point on an edge shared by two
// triangles would be counted twice; sample points must avoid edges.
bool inside(const std::array<glm::vec2, 3>& t, glm::vec2 p) {
    const auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    const float d0 = side(t[0], t[1], p), d1 = side(t[1], t[2], p), d2 = side(t[2], t[0], p);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// Each walkable cell lies under exactly one of the ground's triangles and no
// other cell under any, whatever the cells' layout; an open yard is one quad.
TEST(WorldMap, WalkableGroundCoversEachWalkableCellOnceInFewQuads) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blocked;  // cells (column, row) blocked besides the yard's ring
        bool ring;
        // An upper bound, not an exact count. The wall splits the 4 x 6 inside into two
        // rectangles, so 2 is enough. The checkerboard leaves 12 walkable cells with no side in
        // common, so none can be merged and each needs its own quad.
        std::size_t most_quads;
    };
    const Case cases[] = {
        {"open", {}, false, 1},
        {"ring", {}, true, 1},
        {"a rock in the middle", {{2, 3}}, true, 4},
        {"a wall across", {{1, 4}, {2, 4}, {3, 4}, {4, 4}}, true, 2},
        {"a checkerboard", {{1, 1}, {3, 1}, {2, 2}, {4, 2}, {1, 3}, {3, 3}, {2, 4}, {4, 4}, {1, 5}, {3, 5}, {2, 6}, {4, 6}},
         true, 12},
    };
    for (const Case& c : cases) {
        combat::LevelMap map = yard_map();
        // yard_map() already blocks the ring, so the open case has to make all 48 cells walkable
        // again.
        if (!c.ring) std::fill(map.walkable.begin(), map.walkable.end(), 1);
        // Cells are stored row by row: column 2, row 3 is index 3 * 6 + 2 = 20.
        for (const auto& [column, row] : c.blocked) map.walkable[static_cast<std::size_t>(row * map.columns + column)] = 0;
        const auto triangles = ground_triangles(client::map_mesh(map, client::look_for_environment(1)));
        EXPECT_LE(triangles.size(), 2 * c.most_quads) << c.name;
        for (int row = 0; row < map.rows; ++row)
            for (int column = 0; column < map.columns; ++column) {
                // A point inside the cell off its diagonals, so it lies inside one triangle of a quad.
                const glm::vec2 p(static_cast<float>(map.origin_x + (column + 0.3137) * map.cell_size),
                                  static_cast<float>(map.origin_z + (row + 0.5711) * map.cell_size));
                // Under a walkable cell, 0 would mean a hole in the ground and 2 an overlap
                // between quads. Under a blocked cell, a count above 0 means a merged quad ran
                // across it.
                const auto under = std::count_if(triangles.begin(), triangles.end(), [&](const auto& t) { return inside(t, p); });
                EXPECT_EQ(under, map.walkable[static_cast<std::size_t>(row * map.columns + column)] ? 1 : 0)
                    << c.name << ": cell " << column << "," << row;
            }
    }
}

// A default map has no cells or obstacles, so it yields no boxes, yet its mesh must still hold
// something to draw.
TEST(WorldMap, AMapWithoutAGridStillHasGround) {
    combat::LevelMap empty;
    EXPECT_TRUE(client::map_boxes(empty).empty());
    EXPECT_FALSE(client::map_mesh(empty, client::look_for_environment(1)).empty());
}

// Seen from the origin looking along +z: the pieces in view come nearest
// first whatever their mesh order, those behind the eye or off to a side
// are left out, and what follows the pieces (the ground) comes last, whole.
TEST(WorldMap, PiecesInViewAreDrawnNearestFirstAndTheRestAfterThem) {
    const client::Camera camera = client::camera_for(enemy_ahead().player, kWidth, kHeight, 60);
    // Each piece owns three consecutive vertices starting at `first`, and its bounds are a 2 m
    // cube around the centre. The centres, not the vertex numbers, decide the order.
    const auto box = [](std::uint32_t first, glm::vec3 centre) {
        return client::MapPiece{first, 3, centre - glm::vec3(1), centre + glm::vec3(1)};
    };
    const std::vector<client::MapPiece> pieces = {
        box(0, {0, 1, 20}),    // far ahead
        box(3, {0, 1, -10}),   // behind the eye
        box(6, {100, 1, 5}),   // far off to the right
        box(9, {-3, 1, 5}),    // near, ahead on the left
        box(12, {0, 1, 1.5}),  // the eye nearly inside it
    };
    std::vector<std::uint32_t> order;
    // The five pieces own vertices 0 to 14 of 20, so 15 to 19 belong to no piece and must be
    // appended without any culling. The matrix takes world positions to clip space, and the eye
    // gives the distances for sorting.
    client::visible_near_first(pieces, 20, camera.projection * camera.view, camera.eye, order);
    // Vertices 3 to 8 are missing because they belong to the pieces behind the eye and far to the
    // right. The piece around z = 1.5 comes first, then the one at z = 5, then the one at z = 20.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{12, 13, 14, 9, 10, 11, 0, 1, 2, 15, 16, 17, 18, 19}));
}

// Leaving pieces out never loses a triangle that shows: every map triangle
// with a corner on screen is drawn, seen from the yard's spawn each way.
TEST(WorldMap, NoPieceWithATriangleOnScreenIsLeftOut) {
    const combat::LevelMap map = yard_map();
    std::vector<client::MapPiece> pieces;
    // The third argument collects the vertex range and bounds of the mesh's pieces. They refer to
    // this mesh by vertex index, so the two must be used together.
    const client::WorldMesh mesh = client::map_mesh(map, client::look_for_environment(1), &pieces);
    ASSERT_FALSE(pieces.empty());
    // Roughly quarter turns in radians, so the four views between them face each side of the yard.
    for (const double yaw : {0.0, 1.6, 3.1, 4.7}) {
        combat::PlayerView player;
        player.eye = {map.player_spawn.x, 1.7, map.player_spawn.z};
        player.yaw = yaw;
        const client::Camera camera = client::camera_for(player, kWidth, kHeight, 60);
        std::vector<std::uint32_t> order;
        client::visible_near_first(pieces, static_cast<std::uint32_t>(mesh.size()), camera.projection * camera.view,
                                   camera.eye, order);
        // One flag per vertex turns the draw order into a set. It catches an index outside the
        // mesh, a vertex listed twice and, further down, a visible triangle that was culled.
        std::vector<bool> drawn(mesh.size(), false);
        for (const std::uint32_t i : order) {
            ASSERT_LT(i, mesh.size());
            EXPECT_FALSE(drawn[i]) << "vertex " << i << " is drawn twice";
            drawn[i] = true;
        }
        // Guards against a version that passes by drawing the whole mesh: in each direction
        // something must be left out.
        EXPECT_LT(std::count(drawn.begin(), drawn.end(), true), static_cast<std::ptrdiff_t>(mesh.size()))
            << "looking " << yaw << ": nothing is left out";
        for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
            bool shows = false;
            for (std::size_t k = i; k < i + 3; ++k)
                if (const auto p = client::project(camera, mesh[k].position))
                    shows = shows || (p->x >= 0 && p->x <= kWidth && p->y >= 0 && p->y <= kHeight);
            // Reads as "if it shows, all three corners are drawn". One corner inside the viewport
            // is enough for a triangle to count as showing.
            EXPECT_TRUE(!shows || (drawn[i] && drawn[i + 1] && drawn[i + 2])) << "looking " << yaw << ": triangle " << i / 3;
        }
    }
}

// ---- the two environment sets --------------------------------------------------------------

TEST(WorldLook, TheTwoEnvironmentsDifferInSkyLightFogAndPalette) {
    // Environment 1 is the sand look and 2 the snow look, and the number in the map picks between
    // them.
    const client::WorldLook sand = client::look_for_environment(1), snow = client::look_for_environment(2);
    EXPECT_NE(sand.sky_top, snow.sky_top);
    EXPECT_NE(sand.sky_horizon, snow.sky_horizon);
    EXPECT_NE(sand.to_sun, snow.to_sun);
    EXPECT_NE(sand.fog_density, snow.fog_density);
    EXPECT_GT(snow.ground.b, sand.ground.b);  // snow is white-blue, sand yellow
    for (const auto& [a, b] : {std::pair{sand.wall, snow.wall}, {sand.building, snow.building}, {sand.crate, snow.crate},
                               {sand.cover, snow.cover}, {sand.uniform, snow.uniform}})
        EXPECT_NE(a, b);
    // The map's own number picks the look, in the static mesh as in the frame.
    EXPECT_NE(client::map_mesh(yard_map(1), sand)[0].colour, client::map_mesh(yard_map(2), snow)[0].colour);
    EXPECT_EQ(describe(yard_map(2), enemy_ahead()).look.sky_top, snow.sky_top);
    // An environment number with no look of its own, here 7, falls back to the sand look.
    EXPECT_EQ(describe(yard_map(7), enemy_ahead()).look.sky_top, sand.sky_top);
}

// ---- the eye ----------------------------------------------------------------------------------

TEST(WorldCamera, AnEnemyInFrontOfTheEyeCoversTheScreenCentre) {
    const client::WorldFrame frame = describe(yard_map(), enemy_ahead(6));
    const glm::vec2 centre{kWidth / 2.0f, kHeight / 2.0f};
    EXPECT_TRUE(on_screen(frame.camera, frame.dynamic).contains(centre));
    // This point is at eye height, straight ahead, so with yaw and pitch at 0 it must project to
    // (640, 360) within half a pixel, whatever the enemy's shape.
    const auto chest = client::project(frame.camera, {0, 1.7f, 6});
    ASSERT_TRUE(chest);
    EXPECT_NEAR(chest->x, centre.x, 0.5);
    EXPECT_NEAR(chest->y, centre.y, 0.5);
}

// The view direction is (sin yaw * cos pitch, sin pitch, cos yaw * cos pitch). For yaw 0.3 and
// pitch 0.2, ten metres along it from the eye is about (2.90, 3.69, 9.36), and that point must
// land on the screen centre. Angles are in radians.
TEST(WorldCamera, YawAndPitchTurnTheViewAsTheKitDefinesThem) {
    combat::PlayerView player;
    player.eye = {0, 1.7, 0};
    const glm::vec2 centre{kWidth / 2.0f, kHeight / 2.0f};
    struct Case {
        double yaw, pitch;
        glm::vec3 point;
        const char* where;  // "centre", "right", "below"
    };
    const Case cases[] = {
        {0, 0, {0, 1.7f, 10}, "centre"},
        {0, 0, {3, 1.7f, 10}, "right"},        // east shows right when looking north
        {1.5707963, 0, {10, 1.7f, 0}, "centre"}, // positive yaw turns toward +x
        {-1.5707963, 0, {-10, 1.7f, 0}, "centre"},
        {0, 0.3, {0, 1.7f, 10}, "below"},      // looking up drops the horizon
        {0.3, 0.2, {10 * std::sin(0.3f) * std::cos(0.2f), 1.7f + 10 * std::sin(0.2f), 10 * std::cos(0.3f) * std::cos(0.2f)},
         "centre"},
    };
    for (const Case& c : cases) {
        player.yaw = c.yaw;
        player.pitch = c.pitch;
        const auto p = client::project(client::camera_for(player, kWidth, kHeight), c.point);
        ASSERT_TRUE(p) << c.yaw << " " << c.where;
        const std::string where = c.where;
        if (where == "centre") {
            EXPECT_NEAR(p->x, centre.x, 0.5) << c.yaw << " " << c.pitch;
            EXPECT_NEAR(p->y, centre.y, 0.5) << c.yaw << " " << c.pitch;
        } else if (where == "right") {
            EXPECT_GT(p->x, centre.x + 100);
        } else {
            // Screen y grows downwards, so a point below the centre has the larger y.
            EXPECT_GT(p->y, centre.y + 100);
        }
    }
    player.yaw = 0;
    player.pitch = 0;
    // A point behind the eye must give no position at all. Dividing by its negative depth would
    // mirror it onto the screen as if it were ahead.
    EXPECT_FALSE(client::project(client::camera_for(player, kWidth, kHeight), {0, 1.7f, -5}));  // behind
}

// ---- what moves ---------------------------------------------------------------------------------

TEST(WorldModels, SoldiersWalkAimFireFlinchAndFall) {
    using Pose = combat::ActorView::Pose;
    combat::LevelMap map = yard_map();
    map.objective.reset();  // the soldier alone in the moving mesh
    // The clock passed to describe() stays at 0, so differences between two calls come from the
    // pose, the time spent in it, or the flash flag.
    const auto soldier = [&map](Pose pose, double seconds, bool flash = false) {
        combat::CombatView view = enemy_ahead(8);
        view.enemies[0].pose = pose;
        view.enemies[0].pose_seconds = seconds;
        view.enemies[0].muzzle_flash = flash;
        return describe(map, view);
    };
    const float standing = highest(soldier(Pose::Idle, 0).dynamic);
    EXPECT_GT(standing, 1.7f);
    // Same pose at two moments: the first vertex has to move, which shows that pose_seconds drives
    // the walk.
    EXPECT_NE(soldier(Pose::Walk, 0.1).dynamic[0].position, soldier(Pose::Walk, 0.4).dynamic[0].position);
    EXPECT_NE(soldier(Pose::Idle, 0).dynamic.back().position, soldier(Pose::Aim, 0).dynamic.back().position);
    // The muzzle glow follows the muzzle_flash flag, not the Fire pose itself, and a dead soldier
    // shows none even with the flag set.
    EXPECT_TRUE(soldier(Pose::Fire, 0).glow.empty());
    EXPECT_FALSE(soldier(Pose::Fire, 0, true).glow.empty());
    EXPECT_TRUE(soldier(Pose::Dead, 2, true).glow.empty());
    // A hit shows at once in red, and fades.
    EXPECT_GT(soldier(Pose::Hit, 1).dynamic[0].colour.g - soldier(Pose::Hit, 0).dynamic[0].colour.g, 0.15f);
    // The dead lie on the ground, after falling.
    EXPECT_GT(highest(soldier(Pose::Dead, 0.2).dynamic), 1.0f);
    // The fall takes time: at 0.2 s part of the body is still above 1 m, and by 1.5 s the whole of
    // it is below 0.7 m.
    EXPECT_LT(highest(soldier(Pose::Dead, 1.5).dynamic), 0.7f);
}

// A plain average over vertices, not weighted by triangle area, so it suits comparing meshes with
// the same vertices. An empty mesh gives zero rather than a division by zero.
glm::vec3 mean_colour(const client::WorldMesh& mesh) {
    glm::vec3 sum{0};
    for (const client::WorldVertex& v : mesh) sum += v.colour;
    return mesh.empty() ? sum : sum / static_cast<float>(mesh.size());
}

float mean_height(const client::WorldMesh& mesh) {
    float sum = 0;
    for (const client::WorldVertex& v : mesh) sum += v.position.y;
    return mesh.empty() ? 0 : sum / static_cast<float>(mesh.size());
}

// The flash is driven by since_hit, apart from the red tint of the Hit pose; the soldier here
// stays in the Aim pose throughout.
TEST(WorldModels, AHitFlashesTheSoldierWhiteForAMoment) {
    combat::LevelMap map = yard_map();
    map.objective.reset();
    const auto soldier = [&map](double since_hit) {
        combat::CombatView view = enemy_ahead(8);
        view.enemies[0].since_hit = since_hit;
        return mean_colour(describe(map, view).dynamic);
    };
    // A huge since_hit stands for "not hit". All three channels must rise by more than 0.25, since
    // a rise in one alone would be a tint rather than a whitening.
    const glm::vec3 never = soldier(1e9), struck = soldier(0.02);
    for (int c = 0; c < 3; ++c) EXPECT_GT(struck[c], never[c] + 0.25f) << c;
    // Compared exactly, so by half a second the flash must have reached zero and not merely become
    // faint. A negative time since the hit also gives no flash.
    EXPECT_EQ(soldier(0.5), never);  // gone by the time the flinch ends
    EXPECT_EQ(client::hit_flash(-1), 0.0f);
}

TEST(WorldModels, ASoldiersModelShowsWhereItFacesWithItsRifleAndItsFace) {
    using Pose = combat::ActorView::Pose;
    combat::LevelMap map = yard_map();
    map.objective.reset();
    // For each living pose and heading, the model reaches farther ahead
    // (the rifle) than behind (the pack), and its dark eyes sit in front.
    for (const Pose pose : {Pose::Idle, Pose::Walk, Pose::Aim, Pose::Fire})
        for (const double yaw : {0.0, 1.2, 3.14159, -2.0}) {
            combat::CombatView view = enemy_ahead(8);
            view.enemies[0].pose = pose;
            view.enemies[0].yaw = yaw;
            const client::WorldFrame frame = describe(map, view);
            // `ahead` is the unit vector the soldier faces on the ground. With yaw 3.14159 it is
            // about (0, 0, -1), so a vertex at z = 7.3 lies 0.7 m in front of feet at z = 8.
            const glm::vec3 feet{0, 0, 8}, ahead{std::sin(yaw), 0, std::cos(yaw)};
            const float top = highest(frame.dynamic);
            // front, back and eyes start at the lowest float. If no dark vertex is found, eyes
            // stays there and the face check fails, as it should.
            float front = std::numeric_limits<float>::lowest(), back = front, eyes = front, head = 0;
            int head_vertices = 0;
            for (const client::WorldVertex& v : frame.dynamic) {
                const float along = glm::dot(v.position - feet, ahead);
                front = std::max(front, along);
                back = std::max(back, -along);
                // Keeps a band from 0.3 m to 0.05 m below the highest vertex, taken as the head.
                // Vertices outside it still count for front and back, which were updated above.
                if (v.position.y < top - 0.3f || v.position.y > top - 0.05f) continue;
                head += along;
                ++head_vertices;
                if (glm::length(v.colour) < 0.12f) eyes = std::max(eyes, along);
            }
            // Measuring from the average of the head's vertices makes the test independent of how
            // far the pose leans the head. The max() avoids dividing by zero when the band is
            // empty.
            eyes -= head / static_cast<float>(std::max(head_vertices, 1));  // ahead of the head's middle
            EXPECT_GT(front, 0.6f) << "pose " << static_cast<int>(pose) << ", yaw " << yaw;
            EXPECT_GT(front, back + 0.25f) << "pose " << static_cast<int>(pose) << ", yaw " << yaw;
            EXPECT_GT(eyes, 0.02f) << "no face in front, pose " << static_cast<int>(pose) << ", yaw " << yaw;
        }
}

// Four shadows are expected: two enemies, one pickup and the fixture's tank at (0, 0, 9), which is
// why the objective is kept here.
TEST(WorldModels, SoldiersPickupsAndTheObjectiveCastABlobShadowUnderThem) {
    combat::CombatView view = enemy_ahead(8);
    view.enemies.push_back(view.enemies[0]);
    view.enemies[1].feet = {3, 0, 5};
    const std::vector<client::PickupSpot> pickups = {{client::PickupSpot::Kind::Health, {-2, 0, 4}}};
    const client::WorldFrame frame = describe(yard_map(), view, 0, pickups);
    // Each shadow is a fan around its centre, on the ground, darker in the middle.
    for (const glm::vec3 under : {glm::vec3(0, 0, 8), glm::vec3(3, 0, 5), glm::vec3(-2, 0, 4), glm::vec3(0, 0, 9)}) {
        int near = 0;
        for (const client::WorldVertex& v : frame.shadows) {
            EXPECT_NEAR(v.position.y, 0.03f, 0.01f);
            // Looks for vertices within 1 cm of the object in xz, which picks out the fan's centre
            // and not its rim.
            if (glm::length(glm::vec2(v.position.x - under.x, v.position.z - under.z)) < 0.01f) {
                ++near;
                EXPECT_LT(v.colour.r, 0.6f);
            }
        }
        EXPECT_GT(near, 0) << "no shadow under " << under.x << ", " << under.z;
    }
    for (const client::WorldVertex& v : frame.shadows) EXPECT_LE(v.colour.r, 1.0f);
}

TEST(WorldModels, EachWeaponSlotHasItsOwnShapeAndRecoilPushesItBack) {
    combat::CombatView view = enemy_ahead();
    view.enemies.clear();
    std::vector<client::WorldMesh> shapes;
    for (int slot = 0; slot < 8; ++slot) {
        view.player.weapon_slot = slot;
        shapes.push_back(describe(yard_map(), view).weapon);
        ASSERT_FALSE(shapes.back().empty()) << slot;
        for (int other = 0; other < slot; ++other) {
            // Sizes are compared first because std::equal walks the length of the newest shape and
            // would read past the end of a shorter one. Just positions count, so two slots that
            // differ in colour alone would be reported as the same shape.
            const bool same = shapes[static_cast<std::size_t>(other)].size() == shapes.back().size() &&
                              std::equal(shapes.back().begin(), shapes.back().end(), shapes[static_cast<std::size_t>(other)].begin(),
                                         [](const auto& a, const auto& b) { return a.position == b.position; });
            EXPECT_FALSE(same) << "slots " << other << " and " << slot;
        }
    }
    view.player.weapon_slot = 2;
    const client::WorldMesh rest = describe(yard_map(), view).weapon;
    view.player.recoil = 1;
    const client::WorldMesh kicked = describe(yard_map(), view).weapon;
    EXPECT_LT(kicked[0].position.z, rest[0].position.z);  // the eye looks along +z
    EXPECT_GT(kicked.size(), rest.size());                // and the muzzle flashes
    // A reload dips the weapon out of the way and brings it back.
    view.player.recoil = 0;
    for (const double progress : {0.0, 0.5, 1.0}) {
        view.player.reload = progress;
        // Positive when the weapon's average height has dropped. It must be between 0.1 and 0.3 m
        // halfway through the reload and within 1 cm of rest at both ends.
        const float dip = mean_height(rest) - mean_height(describe(yard_map(), view).weapon);
        EXPECT_NEAR(dip, progress == 0.5 ? 0.2f : 0.0f, progress == 0.5 ? 0.1f : 0.01f) << progress;
    }
    view.player.reload = -1;
    // A player with no hit points has no weapon drawn.
    view.player.hit_points = 0;
    EXPECT_TRUE(describe(yard_map(), view).weapon.empty());
}

// Enemies and the objective are removed so that highest() measures the pickup; a taller model in
// the same mesh would hide the bobbing.
TEST(WorldModels, PickupsBobAndFireballsBurnOut) {
    combat::CombatView view = enemy_ahead();
    view.enemies.clear();
    const std::vector<client::PickupSpot> pickups = {{client::PickupSpot::Kind::Health, {1, 0, 3}}};
    combat::LevelMap map = yard_map();
    map.objective.reset();
    EXPECT_NE(highest(describe(map, view, 0.0, pickups).dynamic), highest(describe(map, view, 0.6, pickups).dynamic));
    view.explosions.push_back({{0, 0, 5}, 4, 0.1});
    EXPECT_FALSE(describe(map, view).glow.empty());
    view.explosions[0].age = 5;
    // An old explosion stays in the view's list but adds nothing to the glow, so the describing
    // code has to judge by age.
    EXPECT_TRUE(describe(map, view).glow.empty());
    // With no enemies, pickups or objective passed in, the grenade is what must fill the moving
    // mesh.
    view.grenades.push_back({{0, 1, 4}});
    EXPECT_FALSE(describe(map, view).dynamic.empty());
}

// Hurt is passed through unchanged up to 1 and capped there: 0.4 stays 0.4, while 3 becomes 1.
TEST(WorldModels, HurtShowsAsTheRedEdgeStrength) {
    combat::CombatView view = enemy_ahead();
    EXPECT_EQ(describe(yard_map(), view).hurt, 0.0f);
    view.player.hurt = 0.4;
    EXPECT_FLOAT_EQ(describe(yard_map(), view).hurt, 0.4f);
    view.player.hurt = 3;
    EXPECT_FLOAT_EQ(describe(yard_map(), view).hurt, 1.0f);
}

// ---- reading the world ----------------------------------------------------------------------------

TEST(WorldState, TheActiveLevelRootGivesTheMapAndItsRemainingPickups) {
    engine::World world;
    engine::GameObject& root = world.create_object("Level1");
    root.add_component<combat::LevelGeometry>().map = std::make_shared<combat::LevelMap>(yard_map());
    // Nothing but the object's name marks this as a health pickup, so read_world has to take the
    // kind from it.
    engine::GameObject& health = world.create_object("HealthPickup", &root);
    health.position = {1, 0, 2};
    // A hidden pickup counts as taken, so it must be absent from the state: one pickup is
    // reported, not two.
    world.create_object("GrenadePickup", &root).hide();
    world.spawn(root);
    // Compares shared pointers, so the very map held by the level root is expected and not an
    // equal copy.
    EXPECT_EQ(client::active_map(world), root.get_component<combat::LevelGeometry>()->map);
    const client::WorldState state = client::read_world(world);
    ASSERT_EQ(state.pickups.size(), 1u);
    EXPECT_EQ(state.pickups[0].kind, client::PickupSpot::Kind::Health);
    EXPECT_EQ(state.pickups[0].at, glm::vec3(1, 0, 2));
    // Hiding the root makes the level inactive even though its component still holds the map, and
    // both readers must then return no map.
    root.hide();
    EXPECT_FALSE(client::active_map(world));
    EXPECT_FALSE(client::read_world(world).map);
}

}  // namespace
