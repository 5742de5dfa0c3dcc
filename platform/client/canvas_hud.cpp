#include "platform/client/canvas_hud.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/glm.hpp>

#include "platform/client/canvas_style.h"
#include "platform/client/world_frame.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/engine/screen_reach.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"

namespace client {

namespace {

using combat::Contact;
using engine::Color;
using engine::Rect;

constexpr double kPi = std::numbers::pi;
constexpr double kCentreX = engine::kCanvasWidth / 2, kCentreY = engine::kCanvasHeight / 2;

constexpr Color kEnemyDot{0.95, 0.22, 0.18, 1};
constexpr Color kHealthDot{0.45, 0.95, 0.55, 1};
constexpr Color kGrenadeDot{0.45, 0.75, 1.0, 1};
// How long each marker stays up (game seconds).
constexpr double kHitMarkerSeconds = 0.25;
constexpr double kKillMarkerSeconds = 0.5;
// The damage arc: its radius about the crosshair and its half-width.
constexpr double kArcRadius = 230;
constexpr double kArcHalfWidth = 25 * kPi / 180;
// The objective's edge marker keeps this far inside the canvas.
constexpr double kEdgeInset = 48;
constexpr double kObjectiveHeight = 1.5;  // the marker points at its middle, not its feet
constexpr double kObjectiveMarkInView = 24, kObjectiveMarkAtEdge = 34;

Rect centred(double x, double y, double size) { return {x - size / 2, y - size / 2, size, size}; }

Color faded(Color c, double alpha) { return {c.r, c.g, c.b, c.a * std::clamp(alpha, 0.0, 1.0)}; }

// ---- the radar -------------------------------------------------------------------------

struct RadarPoint {
    double x, y;
    bool on_rim;  // beyond the radar's reach, held at its rim
};

// Ahead is up, right is right: a point by its bearing and distance.
RadarPoint radar_point(double bearing, double metres) {
    const double r = kRadarRect.w / 2;
    const bool beyond = metres > kRadarRange;
    const double out = beyond ? kRadarRim : metres / kRadarRange * kRadarReach;
    return {kRadarRect.x + r + out * std::sin(bearing), kRadarRect.y + r - out * std::cos(bearing), beyond};
}

void radar_disc(CanvasFrame& f, double yaw, double field_of_view) {
    const double r = kRadarRect.w / 2, cx = kRadarRect.x + r, cy = kRadarRect.y + r;
    f.quad(kRadarRect, {0.02, 0.06, 0.03, 0.55}, Shape::Ellipse);
    f.quad(kRadarRect, {1, 1, 1, 0.14}, Shape::Ring);  // the bezel
    // Half the reach, dotted.
    for (int k = 0; k < 16; ++k) {
        const double a = 2 * kPi * k / 16;
        f.quad(centred(cx + kRadarReach / 2 * std::sin(a), cy - kRadarReach / 2 * std::cos(a), 2), {1, 1, 1, 0.3});
    }
    // The view's edges, as the 3D view's horizontal field of view spreads them.
    const double half_view = std::atan(std::tan(field_of_view * kPi / 360) * engine::kCanvasWidth /
                                       engine::kCanvasHeight);
    for (const double side : {-half_view, half_view})
        for (int k = 1; k <= 6; ++k) {
            const RadarPoint p = radar_point(side, kRadarRange * k / 6.5);
            f.quad(centred(p.x, p.y, 3), {1, 1, 1, 0.5}, Shape::Ellipse);
        }
    // North in the bezel: the radar turns with the player.
    const RadarPoint north = radar_point(combat::wrap_angle(-yaw), 2 * kRadarRange);
    f.label(centred(north.x, north.y, 22), "N", 16, style::kGold, true);
    // The player at the centre, a dot ahead of it for the facing.
    f.quad(centred(cx, cy, 11), style::kText, Shape::Ellipse);
    f.quad(centred(cx, cy - 9, 5), style::kText, Shape::Ellipse);
}

void radar_contact(CanvasFrame& f, const combat::Surroundings& around, const Contact& c) {
    const double metres = combat::flat_distance(around.player, c.at);
    const RadarPoint p = radar_point(combat::bearing_to(around, c.at), metres);
    switch (c.kind) {
        case Contact::Kind::Enemy:
            f.quad(centred(p.x, p.y, p.on_rim ? 8 : 11), kEnemyDot, Shape::Ellipse);
            break;
        case Contact::Kind::Objective: f.quad(centred(p.x, p.y, 20), style::kGold, Shape::Star); break;
        case Contact::Kind::HealthPickup:
        case Contact::Kind::GrenadePickup:
            if (p.on_rim) break;  // a pick-up far off is no help
            f.quad(centred(p.x, p.y, 9), c.kind == Contact::Kind::HealthPickup ? kHealthDot : kGrenadeDot,
                   Shape::RoundedRect);
            break;
    }
}

// ---- the objective's marker ----------------------------------------------------------------

// A star with the distance under it: over the objective while it is in view,
// at the screen's edge toward it while it is not.
void objective_marker(CanvasFrame& f, const HudState& hud, const Contact& objective) {
    const Camera camera = camera_for(hud.player, static_cast<int>(engine::kCanvasWidth),
                                     static_cast<int>(engine::kCanvasHeight), static_cast<float>(hud.field_of_view));
    const glm::vec3 point{static_cast<float>(objective.at.x), static_cast<float>(objective.at.y + kObjectiveHeight),
                          static_cast<float>(objective.at.z)};
    const glm::vec4 eye = glm::inverse(camera.eye_frame) * glm::vec4(point, 1);  // x right, y up, z ahead
    const auto shown = project(camera, point);
    const bool in_view = shown && eye.z > 0 && shown->x >= kEdgeInset &&
                         shown->x <= engine::kCanvasWidth - kEdgeInset && shown->y >= kEdgeInset &&
                         shown->y <= engine::kCanvasHeight - kEdgeInset;
    double x = 0, y = 0;
    if (in_view) {
        x = shown->x;
        y = shown->y;
    } else {
        // Toward it from the centre of the screen; behind the eye, to the side it lies on.
        double dx = eye.x, dy = eye.z > 0 ? -eye.y : 0;
        if (std::hypot(dx, dy) < 1e-6) dx = 1;
        const double half_w = kCentreX - kEdgeInset, half_h = kCentreY - kEdgeInset;
        const double t = std::min(dx != 0 ? half_w / std::abs(dx) : 1e9, dy != 0 ? half_h / std::abs(dy) : 1e9);
        x = kCentreX + dx * t;
        y = kCentreY + dy * t;
    }
    const double size = in_view ? kObjectiveMarkInView : kObjectiveMarkAtEdge;
    f.quad(centred(x, y, size * 1.3), {0, 0, 0, 0.5}, Shape::Ellipse);
    f.quad(centred(x, y, size), style::kGold, Shape::Star);
    const long metres = std::lround(combat::flat_distance(hud.around.player, objective.at));
    const Rect words{x - 32, y + size * 0.65, 64, 22};
    f.quad(words, style::kCounterBack, Shape::RoundedRect);
    f.label(words, std::to_string(metres) + " m", 18, style::kGold, true);
}

// ---- markers and arcs about the crosshair ----------------------------------------------------------

// Four short diagonal strokes about the crosshair, each a row of squares.
void diagonal_marker(CanvasFrame& f, double from, double to, int dots, double dot, Color c) {
    for (const double sx : {-1.0, 1.0})
        for (const double sy : {-1.0, 1.0})
            for (int k = 0; k < dots; ++k) {
                const double d = (from + (to - from) * k / std::max(dots - 1, 1)) / std::numbers::sqrt2;
                f.quad(centred(kCentreX + sx * d, kCentreY + sy * d, dot), c);
            }
}

void hit_markers(CanvasFrame& f, const combat::PlayerView& p) {
    if (p.since_kill >= 0 && p.since_kill < kKillMarkerSeconds) {
        const double alpha = 1 - p.since_kill / kKillMarkerSeconds;
        diagonal_marker(f, 14, 32, 5, 5, faded(kEnemyDot, alpha));
        f.quad(centred(kCentreX, kCentreY, 46), faded(kEnemyDot, alpha), Shape::Ring);
    } else if (p.since_hit >= 0 && p.since_hit < kHitMarkerSeconds) {
        diagonal_marker(f, 12, 22, 3, 4, faded(style::kText, 1 - p.since_hit / kHitMarkerSeconds));
    }
}

void damage_arc(CanvasFrame& f, const HudState& hud) {
    const combat::PlayerView& p = hud.player;
    if (!p.hurt_from_known || p.hurt <= 0) return;
    const double bearing = combat::bearing_to(hud.around, p.hurt_from);
    constexpr int kDots = 9;
    for (int k = 0; k < kDots; ++k) {
        const double a = bearing - kArcHalfWidth + 2 * kArcHalfWidth * k / (kDots - 1);
        // The middle of the arc is the strongest.
        const double weight = 1 - 0.5 * std::abs(k - (kDots - 1) / 2.0) / ((kDots - 1) / 2.0);
        f.quad(centred(kCentreX + kArcRadius * std::sin(a), kCentreY - kArcRadius * std::cos(a), 16),
               faded({0.9, 0.08, 0.05, 0.85}, p.hurt * weight), Shape::Ellipse);
    }
}

void reload_notice(CanvasFrame& f, const HudState& hud) {
    if (hud.player.reload < 0) return;
    const Rect notice{kCentreX - 75, kCentreY + 30, 150, 26};
    f.quad(notice, style::kCounterBack, Shape::RoundedRect);
    f.quad({notice.x + 8, notice.y + notice.h - 4, (notice.w - 16) * hud.player.reload, 2}, style::kGold);
    f.label(notice, "Reloading", 19, style::kGold, true);
}

}  // namespace

HudState read_hud(engine::World& world) {
    HudState hud;
    hud.around = combat::surroundings_of(world, combat::EnemiesListed::OnceSensed);
    if (!hud.around.present) return hud;
    hud.player = combat::view_of(world).player;
    if (const auto* settings = world.service<services::PlayerSettingsService>())
        hud.field_of_view = settings->settings.field_of_view;
    if (const auto* reach = world.service<engine::ScreenReach>()) hud.reach_left = reach->left;
    return hud;
}

void describe_hud(const HudState& hud, CanvasFrame& f) {
    if (!hud.around.present || !hud.player.present || hud.player.hit_points < 1) return;
    const std::size_t radar_first = f.items.size();
    radar_disc(f, hud.around.yaw, hud.field_of_view);
    for (const Contact& c : hud.around.contacts) radar_contact(f, hud.around, c);
    // The radar keeps to the screen's left edge, into the reach beside the picture.
    for (std::size_t k = radar_first; k < f.items.size(); ++k) f.items[k].rect.x -= hud.reach_left;
    for (const Contact& c : hud.around.contacts)
        if (c.kind == Contact::Kind::Objective) objective_marker(f, hud, c);
    damage_arc(f, hud);
    hit_markers(f, hud.player);
    reload_notice(f, hud);
}

}  // namespace client
