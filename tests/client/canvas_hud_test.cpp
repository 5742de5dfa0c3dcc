// The fight's HUD as the canvas describes it, without a GPU: the radar, the
// objective's edge marker, the hit and kill markers, the damage arc and the
// reload notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/client/canvas_hud.h"
#include "platform/services/player_settings.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace {

using client::DrawItem;
using client::Shape;
using combat::Contact;
using engine::Rect;

constexpr double kCx = 640, kCy = 360;
const double kRadarX = client::kRadarRect.x + client::kRadarRect.w / 2;
const double kRadarY = client::kRadarRect.y + client::kRadarRect.h / 2;
const double kRadarR = client::kRadarRect.w / 2;
// On the radar kReach stands for kRadarRange metres, 40 by the cases below, so 20 m ahead is
// kReach / 2 from the centre. What is held at the edge sits at kRim.
constexpr double kReach = client::kRadarReach, kRim = client::kRadarRim;

// The player at the origin facing north, alive.
client::HudState hud_facing(double yaw = 0) {
    // The yaw goes into both halves so that the surroundings and the player agree. The
    // surroundings must be present and the hit points above 0, or nothing is drawn.
    client::HudState hud;
    hud.around.present = true;
    hud.around.yaw = yaw;
    hud.player.present = true;
    hud.player.hit_points = 100;
    hud.player.eye = {0, 1.7, 0};
    hud.player.yaw = yaw;
    return hud;
}

client::CanvasFrame describe(const client::HudState& hud) {
    client::CanvasFrame frame;
    client::describe_hud(hud, frame);
    return frame;
}

struct Point {
    double x, y;
};
Point centre_of(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
// One unit of slack lets in a mark centred right on the edge. Tests also use this to drop the
// radar's own star and keep the objective's marker on the screen.
bool inside_radar(Point p) { return std::hypot(p.x - kRadarX, p.y - kRadarY) <= kRadarR + 1; }

// The quads of one shape whose colour passes a test, by their centres.
template <class Test>
std::vector<Point> quads(const client::CanvasFrame& f, Shape shape, Test test) {
    // Drawing order is kept, so a test can index the enemies in the order of their contacts. The
    // points are copies, so the frame may be a temporary.
    std::vector<Point> out;
    for (const DrawItem& i : f.items)
        if (i.kind == DrawItem::Kind::Quad && i.shape == shape && test(i)) out.push_back(centre_of(i.rect));
    return out;
}
// Separates the enemy dots and the damage arc, both red, from other ellipses such as the radar's
// face and the view wedge's dots.
bool red(const DrawItem& i) { return i.color.r > 0.8 && i.color.g < 0.4; }
bool any(const DrawItem&) { return true; }

const DrawItem* text_item(const client::CanvasFrame& f, const std::string& text) {
    for (const DrawItem& i : f.items)
        if (i.kind == DrawItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

void expect_near(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.5) << what;
    EXPECT_NEAR(got.y, want.y, 0.5) << what;
}

TEST(CanvasHud, TheRadarTurnsWithThePlayerAndPlacesWhatIsAroundThem) {
    client::HudState hud = hud_facing();
    // x is east and z is north, while the screen's y grows downward: what is ahead of a player
    // facing north is drawn at a smaller y.
    hud.around.contacts = {
        {Contact::Kind::Enemy, nullptr, {0, 0, 20}},       // half the reach ahead
        {Contact::Kind::Enemy, nullptr, {10, 0, 0}},       // a quarter to the right
        {Contact::Kind::Objective, nullptr, {0, 0, -100}},  // far behind: held at the rim
        {Contact::Kind::HealthPickup, nullptr, {0, 0, 60}},  // out of reach: not shown
        {Contact::Kind::GrenadePickup, nullptr, {-5, 0, 0}},
    };
    const client::CanvasFrame f = describe(hud);
    const std::vector<Point> enemies = quads(f, Shape::Ellipse, red);
    ASSERT_EQ(enemies.size(), 2u);
    expect_near(enemies[0], {kRadarX, kRadarY - kReach / 2}, "enemy ahead");
    expect_near(enemies[1], {kRadarX + kReach / 4, kRadarY}, "enemy to the right");
    const std::vector<Point> stars = quads(f, Shape::Star, any);
    ASSERT_FALSE(stars.empty());
    // The objective can also have a star out on the screen; the radar's is drawn first, so it is
    // index 0.
    expect_near(stars[0], {kRadarX, kRadarY + kRim}, "objective behind");
    std::vector<Point> pickups = quads(f, Shape::RoundedRect, any);
    // Rounded boxes elsewhere in the HUD are dropped, so the one left is the grenades, without the
    // health pick-up at 60 m.
    std::erase_if(pickups, [](Point p) { return !inside_radar(p); });
    ASSERT_EQ(pickups.size(), 1u);
    expect_near(pickups[0], {kRadarX - kReach * 5 / client::kRadarRange, kRadarY}, "grenades to the left");

    // North is up while facing north, and on the left when facing east.
    const DrawItem* north = text_item(f, "N");
    ASSERT_NE(north, nullptr);
    expect_near(centre_of(north->rect), {kRadarX, kRadarY - kRim}, "north facing north");
    // Yaw grows clockwise from north: pi / 2 is east, which puts north a quarter turn to the left.
    const client::CanvasFrame east = describe(hud_facing(std::numbers::pi / 2));
    expect_near(centre_of(text_item(east, "N")->rect), {kRadarX - kRim, kRadarY}, "north facing east");
}

// The radar's view wedge and the objective's marker follow the 3D view's
// field of view, the player's setting.
TEST(CanvasHud, TheViewWedgeAndTheObjectiveMarkerFollowTheFieldOfView) {
    for (const double fov : {50.0, 70.0, 110.0}) {
        client::HudState hud = hud_facing();
        hud.field_of_view = fov;
        hud.around.contacts = {{Contact::Kind::Objective, nullptr, {-25, 0, 15}}};  // 59 degrees to the left
        const client::CanvasFrame f = describe(hud);
        // The setting is the vertical angle in degrees; pi / 360 halves it and turns it into
        // radians, and 1280 / 720 widens it to the horizontal half. 50 gives 39.7 degrees, 70
        // gives 51.2 and 110 gives 68.5, so an objective 59 degrees off is in view at 110 alone.
        const double half_view = std::atan(std::tan(fov * std::numbers::pi / 360) * 1280 / 720);
        int wedge_dots = 0;
        for (const DrawItem& i : f.items) {
            const Point p = centre_of(i.rect);
            if (i.kind != DrawItem::Kind::Quad || i.shape != Shape::Ellipse || i.rect.w != 3 || !inside_radar(p))
                continue;
            ++wedge_dots;
            // atan2 of right and up is the bearing from straight ahead; abs folds the wedge's left
            // edge onto its right one.
            EXPECT_NEAR(std::abs(std::atan2(p.x - kRadarX, kRadarY - p.y)), half_view, 0.01) << fov;
        }
        // Without this count the loop would pass on a frame that has no wedge at all.
        EXPECT_EQ(wedge_dots, 12) << fov;
        std::vector<Point> marks = quads(f, Shape::Star, any);
        std::erase_if(marks, inside_radar);
        ASSERT_EQ(marks.size(), 1u) << fov;
        const bool in_view = half_view > std::atan2(25, 15);
        // 48 is the marker's x when it is held at the left edge; farther right, it is drawn over
        // the objective.
        EXPECT_EQ(marks[0].x > 48.5, in_view) << fov;
    }
}

TEST(CanvasHud, TheObjectiveIsMarkedOverItInViewAndAtTheScreensEdgeOffScreen) {
    struct Case {
        engine::Vec3 at;
        Point where;  // a coordinate below 0 is not checked
        bool at_edge;
    };
    // The edge places are 48 units in from the sides of the 1280 wide canvas. An objective
    // straight behind may go to either side, so its x is left open.
    const Case cases[] = {
        {{0, 0, 30}, {640, -1}, false},   // straight ahead, in view: over it
        {{40, 0, 0}, {1232, 360}, true},  // to the right
        {{-40, 0, 0}, {48, 360}, true},   // to the left
        {{-30, 0, 10}, {48, -1}, true},   // ahead but outside the view, to the left
        {{0, 0, -30}, {-1, 360}, true},   // behind: at a side edge
    };
    for (const Case& c : cases) {
        client::HudState hud = hud_facing();
        hud.around.contacts = {{Contact::Kind::Objective, nullptr, c.at}};
        const client::CanvasFrame f = describe(hud);
        std::vector<Point> marks = quads(f, Shape::Star, any);
        std::erase_if(marks, inside_radar);
        ASSERT_EQ(marks.size(), 1u) << c.at.x << "," << c.at.z;
        const bool at_a_side = marks[0].x <= 48.5 || marks[0].x >= 1231.5;
        EXPECT_EQ(at_a_side, c.at_edge) << c.at.x << "," << c.at.z;
        // An open coordinate is compared with itself, and so passes.
        EXPECT_NEAR(c.where.x >= 0 ? marks[0].x : c.where.x, c.where.x, 1) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(c.where.y >= 0 ? marks[0].y : c.where.y, c.where.y, 1) << c.at.x << "," << c.at.z;
        // The distance is taken on the ground and rounded: {-30, 0, 10} is 31.6 m away and reads
        // "32 m".
        const long metres = std::lround(std::hypot(c.at.x, c.at.z));
        EXPECT_NE(text_item(f, std::to_string(metres) + " m"), nullptr) << c.at.x << "," << c.at.z;
    }
}

TEST(CanvasHud, AHitShowsAMarkerAndAKillADifferentOneForAMoment) {
    enum class Mark { None, Hit, Kill };
    struct Case {
        double since_hit, since_kill;
        Mark mark;
    };
    // 1e9 seconds stands for long ago. The times bracket how long a marker lasts: the hit's ends
    // between 0.05 and 0.3 s, the kill's between 0.4 and 0.6. When both are fresh, the kill's
    // wins.
    const Case cases[] = {
        {1e9, 1e9, Mark::None}, {0.05, 1e9, Mark::Hit},  {0.3, 1e9, Mark::None},
        {0.05, 0.05, Mark::Kill}, {1e9, 0.4, Mark::Kill}, {1e9, 0.6, Mark::None},
    };
    for (const Case& c : cases) {
        client::HudState hud = hud_facing();
        hud.player.since_hit = c.since_hit;
        hud.player.since_kill = c.since_kill;
        const client::CanvasFrame f = describe(hud);
        const auto near_centre = [](Point p) { return std::hypot(p.x - kCx, p.y - kCy) < 50; };
        std::vector<Point> strokes = quads(f, Shape::Rect, any), rings = quads(f, Shape::Ring, any);
        std::erase_if(strokes, [&](Point p) { return !near_centre(p); });
        std::erase_if(rings, [&](Point p) { return !near_centre(p); });
        // The ring is what sets a kill apart; the four strokes are expected with either mark, as
        // checked below.
        const Mark seen = !rings.empty() ? Mark::Kill : strokes.empty() ? Mark::None : Mark::Hit;
        EXPECT_EQ(seen, c.mark) << c.since_hit << " " << c.since_kill;
        if (seen != Mark::None) {
            // Four diagonal strokes, one in each quarter about the crosshair.
            for (const double sx : {-1.0, 1.0})
                for (const double sy : {-1.0, 1.0})
                    EXPECT_TRUE(std::any_of(strokes.begin(), strokes.end(), [&](Point p) {
                        // The signs fold the quarter being checked onto the positive one, so a
                        // stroke counts when its centre is more than 5 units off both axes on that
                        // side.
                        return (p.x - kCx) * sx > 5 && (p.y - kCy) * sy > 5;
                    })) << sx << " " << sy;
        }
    }
}

TEST(CanvasHud, AHitOnThePlayerShowsAnArcTowardTheShooterWhileItFades) {
    struct Case {
        engine::Vec3 from;
        double yaw;
        Point toward;  // the unit direction on the screen
    };
    // The directions have y downward, so {0, 1} is behind the player. The shooter 10 m to the
    // north is at the top for yaw 0 and moves to the left once the player faces east.
    const Case cases[] = {
        {{10, 1.6, 0}, 0, {1, 0}},
        {{0, 1.6, -10}, 0, {0, 1}},
        {{0, 1.6, 10}, 0, {0, -1}},
        {{0, 1.6, 10}, std::numbers::pi / 2, {-1, 0}},  // facing east, north is to the left
    };
    for (const Case& c : cases) {
        client::HudState hud = hud_facing(c.yaw);
        hud.player.hurt = 1;
        hud.player.hurt_from_known = true;
        hud.player.hurt_from = c.from;
        const std::vector<Point> arc = quads(describe(hud), Shape::Ellipse, red);
        // Keeps the loop below from passing on an empty arc.
        ASSERT_GE(arc.size(), 5u);
        for (const Point& p : arc) {
            const double dx = p.x - kCx, dy = p.y - kCy;
            // The dot product over the length is the cosine of the angle to the shooter: above
            // 0.85 is within about 32 degrees.
            EXPECT_GT((dx * c.toward.x + dy * c.toward.y) / std::hypot(dx, dy), 0.85) << c.from.x << "," << c.from.z;
        }
        hud.player.hurt = 0;
        EXPECT_TRUE(quads(describe(hud), Shape::Ellipse, red).empty());
        // Back to full strength, so that the unknown direction alone is what empties the arc.
        hud.player.hurt = 1;
        hud.player.hurt_from_known = false;
        EXPECT_TRUE(quads(describe(hud), Shape::Ellipse, red).empty());
    }
}

TEST(CanvasHud, ReloadingShowsUnderTheCrosshairAndNothingShowsForADeadPlayer) {
    client::HudState hud = hud_facing();
    EXPECT_EQ(text_item(describe(hud), "Reloading"), nullptr);
    hud.player.reload = 0.5;
    const client::CanvasFrame f = describe(hud);
    const DrawItem* notice = text_item(f, "Reloading");
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(notice->rect.y, 380) << "below the crosshair";
    EXPECT_LT(notice->rect.y + notice->rect.h, 420) << "above the use hint";
    EXPECT_NEAR(centre_of(notice->rect).x, 640, 1);

    // The reload is still at 0.5, so an empty frame shows that death hides even a running notice.
    hud.player.hit_points = 0;
    EXPECT_TRUE(describe(hud).items.empty());
    // A living player again, so that the missing surroundings are the sole reason for an empty
    // frame.
    hud = hud_facing();
    hud.around.present = false;
    EXPECT_TRUE(describe(hud).items.empty());
}

using CanvasHudInGame = commando::testing::GameplayTest;

TEST_F(CanvasHudInGame, ALevelShowsTheRadarUnderItsUiAndTheMenuDoesNot) {
    // Looks for the radar's face by its exact rect in the whole canvas, described afresh at each
    // call, so the same check serves before and after the level starts.
    const auto radar_drawn = [&] {
        const client::CanvasFrame f = client::describe_canvas(world(), {});
        return std::any_of(f.items.begin(), f.items.end(), [](const DrawItem& i) {
            return i.shape == Shape::Ellipse && i.rect == client::kRadarRect;
        });
    };
    EXPECT_FALSE(radar_drawn());
    play_level(1);
    EXPECT_TRUE(radar_drawn());
    // Written straight into the service; read_hud takes the setting from there on its next call,
    // with no step of the world between.
    world().service<services::PlayerSettingsService>()->settings.field_of_view = 95;
    const client::HudState hud = client::read_hud(world());
    EXPECT_EQ(hud.field_of_view, 95);
    // The enemies stand guard far off: the radar holds the pick-ups alone.
    for (const Contact& c : hud.around.contacts) EXPECT_NE(c.kind, Contact::Kind::Enemy);
}

}  // namespace
