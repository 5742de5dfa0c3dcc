/*
 * Builds the moving and standing things of the world out of coloured boxes, spheres and triangles,
 * appended to whatever MeshBuilder the caller passes in. Each model is laid out in its own frame,
 * with y up and +z ahead, and a matrix carries that frame into the world. Shapes that light
 * themselves go to a separate glow builder, so one call may feed two meshes. Nothing is remembered
 * between calls except a constant table of weapon shapes: all movement is worked out afresh from
 * the times, pose and recoil handed in, so a caller gets animation by rebuilding the models with
 * new values.
 */
#include "platform/client/world_models.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace client {

namespace {

using Pose = combat::ActorView::Pose;

// Pitch turns about kX and yaw about kY. A positive turn about kX carries +y towards +z, and so
// tips +z downwards.
const glm::vec3 kX{1, 0, 0}, kY{0, 1, 0};
// Base colours shared by the models, which vary them by scaling: kWood * 1.1f gives about (0.46,
// 0.29, 0.15).
const glm::vec3 kSkin{0.80f, 0.62f, 0.50f};
const glm::vec3 kBoots{0.14f, 0.12f, 0.10f};
const glm::vec3 kEyes{0.08f, 0.06f, 0.05f};
const glm::vec3 kGunMetal{0.13f, 0.13f, 0.14f};
const glm::vec3 kBlackened{0.07f, 0.07f, 0.08f};
const glm::vec3 kWood{0.42f, 0.26f, 0.14f};
const glm::vec3 kOlive{0.32f, 0.36f, 0.21f};
const glm::vec3 kFlashGlow{1.00f, 0.78f, 0.35f};

// Multiplies on the right, so the offset is measured along the axes of `m`, not the world's.
// Nested calls therefore read from the inside out: the innermost moves the frame first, and later
// steps work within it.
glm::mat4 at(const glm::mat4& m, glm::vec3 offset) { return glm::translate(m, offset); }
// Also multiplies on the right: the turn is about the origin of `m`, so a part must be moved to
// its pivot before it is turned.
glm::mat4 turned(const glm::mat4& m, float radians, glm::vec3 axis) { return glm::rotate(m, radians, axis); }

// ---- soldier ------------------------------------------------------------------------

// Joint angles of one pose at one moment (radians; 0 hangs straight down).
struct Posture {
    float lean = 0;          // whole body about the feet, positive forward
    float lift = 0;          // raises the body (a fallen one lies on its back, not in the ground)
    // Limbs have the opposite sign to `lean`: a negative angle swings a hanging limb forward, a
    // positive one swings it back.
    float left_leg = 0, right_leg = 0;
    float left_arm = 0, right_arm = 0;
    // When set, add_soldier gives the arms fixed angles and ignores left_arm and right_arm.
    bool aiming = false;     // rifle shouldered and pointed ahead
    // Mixing weight for tinted(): 0 leaves the colour alone, 1 would replace it.
    float red = 0;           // flinch tint
};

float ease_in(float x) { return x * x; }

// Works from the pose and its age alone. Fields that a case doesn't set keep their zero defaults,
// which is an upright body with straight limbs.
Posture posture_of(const combat::ActorView& actor) {
    // A negative age counts as 0. With 0.0 as the first argument a NaN becomes 0 as well, because
    // std::max returns its first argument when the comparison fails.
    const float t = static_cast<float>(std::max(0.0, actor.pose_seconds));
    Posture p;
    switch (actor.pose) {
        case Pose::Idle:
            // The arms hang slightly forward and sway by 0.03 radians, one cycle in about 3.1
            // seconds.
            p.left_arm = p.right_arm = -0.25f + 0.03f * std::sin(t * 2.0f);
            break;
        case Pose::Walk: {
            // 1.6 full strides a second, with each leg reaching 0.5 radians either way.
            const float swing = 0.5f * std::sin(t * glm::two_pi<float>() * 1.6f);
            p.left_leg = swing;
            p.right_leg = -swing;
            // Each arm moves against the leg on its own side. At swing 0.5 the left leg is fully
            // back while the left arm is forward at -0.40 and the right arm has dropped to -0.10.
            p.left_arm = -0.25f - 0.3f * swing;
            p.right_arm = -0.25f + 0.3f * swing;
            p.lean = 0.05f;
            break;
        }
        // Six beats a second: in each 0.167 s the body leans back for the first 0.05 s and is
        // upright for the rest.
        case Pose::Fire:
            // A small kick back with every shot's beat.
            p.lean = std::fmod(t * 6.0f, 1.0f) < 0.3f ? -0.05f : 0.0f;
            // Firing shares the aiming stance. The Aim case must leave `lean` alone, or it would
            // wipe out the kick set here.
            [[fallthrough]];
        case Pose::Aim:
            p.aiming = true;
            p.left_leg = 0.15f;
            p.right_leg = -0.2f;
            break;
        case Pose::Hit: {
            // The recoil of the body is strongest at once and dies away: after 0.5 s, k is about
            // 0.05.
            const float k = std::exp(-6.0f * t);
            p.lean = -0.35f * k;
            p.left_arm = -0.9f * k;
            p.right_arm = -0.6f * k;
            // Fades faster than the movement: 0.6 at first, about 0.22 after 0.1 s.
            p.red = 0.6f * std::exp(-10.0f * t);
            break;
        }
        case Pose::Dead: {
            // The fall takes 0.7 s and gathers speed, since the fraction is squared: halfway
            // through, at 0.35 s, the body has tipped only a quarter of the way, 22.5 degrees. The
            // min then holds it at 1, so a dead actor stays down however long the pose lasts.
            const float fallen = ease_in(std::min(t / 0.7f, 1.0f));
            // A quarter turn backwards about the feet, which ends with the face upwards.
            p.lean = -glm::half_pi<float>() * fallen;
            p.lift = 0.14f * fallen;
            p.left_arm = -2.4f * fallen;
            p.right_arm = -2.0f * fallen;
            p.left_leg = 0.2f * fallen;
            break;
        }
    }
    return p;
}

glm::vec3 tinted(glm::vec3 colour, float red) { return glm::mix(colour, glm::vec3(0.85f, 0.1f, 0.08f), red); }

constexpr double kHitFlashSeconds = 0.12;

// A limb hanging from its joint, swung about the body's x axis.
void add_limb(MeshBuilder& mesh, const glm::mat4& body, glm::vec3 joint, float swing, glm::vec3 size, glm::vec3 colour) {
    // The box is centred half its length below the joint, so its top stays on the pivot as it
    // swings. A leg 0.85 long from a hip at 0.9 ends at 0.05 when it hangs straight.
    mesh.box(turned(at(body, joint), swing, kX), {0, -size.y * 0.5f, 0}, size, colour, Surface::Plain);
}

}  // namespace

// Falls in a straight line from 1 at the moment of the hit to 0 at kHitFlashSeconds; 0.06 s after
// the hit it is 0.5.
float hit_flash(double since_hit) {
    // Written as a negated comparison so that NaN, as well as a negative time, gives no flash.
    if (!(since_hit >= 0) || since_hit >= kHitFlashSeconds) return 0;
    return static_cast<float>(1 - since_hit / kHitFlashSeconds);
}

// The frame of something standing at `feet`, its origin on the ground point. Yaw 0 looks along +z
// and a yaw of half pi along +x.
glm::mat4 facing(glm::vec3 feet, double yaw) {
    return glm::rotate(glm::translate(glm::mat4(1), feet), static_cast<float>(yaw), kY);
}

// Turns the posture into boxes in the body's frame. The rifle is placed relative to that same
// frame, so it follows the lean, and the muzzle flash is placed relative to the rifle. Only the
// flash goes to `glow`.
void add_soldier(MeshBuilder& mesh, MeshBuilder& glow, const combat::ActorView& actor, const WorldLook& look) {
    const Posture p = posture_of(actor);
    const glm::vec3 feet{static_cast<float>(actor.feet.x), static_cast<float>(actor.feet.y), static_cast<float>(actor.feet.z)};
    // Yaw is applied outside the lean, so the body tips along the way it faces, pivoting at the
    // feet.
    const glm::mat4 body = at(turned(facing(feet, actor.yaw), p.lean, kX), {0, p.lift, 0});
    // A hit shows at once as a white flash, beside the flinch's red.
    const float flash = 0.85f * hit_flash(actor.since_hit);
    // At its strongest the flash still leaves 15% of the colour, so the parts stay
    // distinguishable.
    const auto lit = [flash](glm::vec3 c) { return glm::mix(c, glm::vec3(1.0f), flash); };
    // Red first, white over it: in the first instants the flash covers the flinch tint, which
    // shows as the white fades.
    const glm::vec3 cloth = lit(tinted(look.uniform, p.red)), gear = lit(tinted(look.gear, p.red));

    add_limb(mesh, body, {-0.1f, 0.9f, 0}, p.left_leg, {0.16f, 0.85f, 0.18f}, cloth * 0.85f);
    add_limb(mesh, body, {0.1f, 0.9f, 0}, p.right_leg, {0.16f, 0.85f, 0.18f}, cloth * 0.85f);
    add_limb(mesh, body, {-0.1f, 0.12f, 0.03f}, p.left_leg, {0.17f, 0.12f, 0.26f}, lit(kBoots));
    add_limb(mesh, body, {0.1f, 0.12f, 0.03f}, p.right_leg, {0.17f, 0.12f, 0.26f}, lit(kBoots));
    mesh.box(body, {0, 1.2f, 0}, {0.44f, 0.62f, 0.26f}, cloth, Surface::Plain);
    // 0.46 wide against the torso's 0.44, so it stands 0.01 proud on each side instead of sharing
    // a face with it.
    mesh.box(body, {0, 1.25f, 0.02f}, {0.46f, 0.3f, 0.28f}, gear, Surface::Plain);  // webbing
    mesh.box(body, {0, 1.62f, 0}, {0.22f, 0.22f, 0.22f}, lit(tinted(kSkin, p.red)), Surface::Plain);
    mesh.box(body, {0, 1.75f, -0.01f}, {0.27f, 0.1f, 0.29f}, gear, Surface::Plain);  // helmet
    // The front reads from afar: a face (eyes, brow shade, mouth) and pouches
    // on the chest; a pack on the back.
    mesh.box(body, {-0.05f, 1.645f, 0.112f}, {0.045f, 0.03f, 0.01f}, kEyes, Surface::Plain);
    // The head's front is at z 0.11. An eye spans 0.107 to 0.117, so it is sunk a little into the
    // head and shows just in front of it. The eyes and mouth skip lit(), and stay dark during a
    // hit flash.
    mesh.box(body, {0.05f, 1.645f, 0.112f}, {0.045f, 0.03f, 0.01f}, kEyes, Surface::Plain);
    mesh.box(body, {0, 1.685f, 0.113f}, {0.2f, 0.02f, 0.01f}, gear * 0.6f, Surface::Plain);
    mesh.box(body, {0, 1.565f, 0.112f}, {0.07f, 0.018f, 0.01f}, kEyes * 2.0f, Surface::Plain);
    mesh.box(body, {-0.1f, 1.12f, 0.14f}, {0.12f, 0.12f, 0.04f}, gear * 0.8f, Surface::Plain);
    mesh.box(body, {0.1f, 1.12f, 0.14f}, {0.12f, 0.12f, 0.04f}, gear * 0.8f, Surface::Plain);
    mesh.box(body, {0, 1.25f, -0.16f}, {0.34f, 0.4f, 0.06f}, gear * 0.75f, Surface::Plain);

    // Has no value yet: each branch below must set it, because the rifle boxes and the muzzle
    // flash are placed by it. Its z axis runs along the barrel.
    glm::mat4 rifle;
    if (p.aiming) {
        // Both arms reach forward to the shouldered rifle.
        mesh.box(turned(turned(at(body, {0.27f, 1.46f, 0}), -1.45f, kX), 0.0f, kY), {0, -0.3f, 0}, {0.12f, 0.6f, 0.12f},
                 cloth, Surface::Plain);
        mesh.box(turned(turned(at(body, {-0.27f, 1.46f, 0}), -0.45f, kY), -1.35f, kX), {0, -0.3f, 0},
                 {0.12f, 0.6f, 0.12f}, cloth, Surface::Plain);
        rifle = at(body, {0.12f, 1.42f, 0.42f});
    } else if (actor.pose == Pose::Dead) {
        add_limb(mesh, body, {-0.27f, 1.46f, 0}, p.left_arm, {0.12f, 0.6f, 0.12f}, cloth);
        add_limb(mesh, body, {0.27f, 1.46f, 0}, p.right_arm, {0.12f, 0.6f, 0.12f}, cloth);
        // Fallen across the chest.
        rifle = turned(turned(at(body, {0.0f, 1.1f, 0.2f}), -0.5f, kY), 0.5f, kX);
    } else {
        add_limb(mesh, body, {-0.27f, 1.46f, 0}, p.left_arm, {0.12f, 0.6f, 0.12f}, cloth);
        add_limb(mesh, body, {0.27f, 1.46f, 0}, p.right_arm, {0.12f, 0.6f, 0.12f}, cloth);
        // Held at the hip, muzzle forward and a little down: the rifle
        // points where the soldier looks.
        rifle = turned(at(body, {0.16f, 1.08f, 0.32f}), 0.25f, kX);
    }
    mesh.box(rifle, {0, 0, 0}, {0.06f, 0.09f, 0.78f}, lit(kGunMetal), Surface::Plain);
    mesh.box(rifle, {0, -0.08f, 0.05f}, {0.04f, 0.12f, 0.06f}, lit(kBlackened), Surface::Plain);
    // A dead actor shows no flash even if the flag is still set.
    if (actor.muzzle_flash && actor.pose != Pose::Dead) {
        // The barrel ends at z 0.39 and this box starts at 0.37, so no gap shows between them. The
        // second box makes a flat crossbar through it.
        glow.box(rifle, {0, 0, 0.5f}, {0.2f, 0.2f, 0.26f}, kFlashGlow, Surface::Glow);
        glow.box(rifle, {0, 0, 0.5f}, {0.42f, 0.06f, 0.06f}, kFlashGlow, Surface::Glow);
    }
}

// ---- the player's weapon ----------------------------------------------------------------

namespace {

// One box of a weapon: `centre` is measured from the grip and `size` is the full extent.
struct Part {
    glm::vec3 centre, size, colour;
};

// `muzzle` is where the flash begins. It is used only when `fires` is true, so a thrown weapon can
// leave it at zero.
struct WeaponShape {
    std::vector<Part> parts;
    glm::vec3 muzzle{0};
    bool fires = true;
};

// One shape per weapon slot, in the eye's frame relative to the grip.
const std::vector<WeaponShape>& weapon_shapes() {
    // Built on the first call and shared afterwards. The position in the list is the slot number,
    // so entries can't be reordered freely, and entry 0 also serves slots out of range. Each
    // muzzle is entered by hand at the barrel's end and must move with it: in slot 2 the barrel
    // ends at 0.37 + 0.125 = 0.495 and the muzzle is at 0.5.
    static const std::vector<WeaponShape> shapes = {
        // 0: sidearm
        {{{{0, 0.05f, 0.08f}, {0.04f, 0.045f, 0.2f}, kGunMetal}, {{0, -0.02f, 0}, {0.035f, 0.1f, 0.05f}, kBlackened}},
         {0, 0.05f, 0.19f}},
        // 1: grenade in hand
        {{{{0, 0.03f, 0.05f}, {0.08f, 0.1f, 0.08f}, kOlive},
          {{0.03f, 0.07f, 0.05f}, {0.015f, 0.08f, 0.02f}, kGunMetal},
          {{-0.02f, 0.09f, 0.05f}, {0.03f, 0.03f, 0.006f}, kGunMetal}},
         {0, 0, 0},
         false},
        // 2: carbine
        {{{{0, 0.04f, 0.1f}, {0.05f, 0.08f, 0.3f}, kGunMetal}, {{0, 0.06f, 0.37f}, {0.025f, 0.025f, 0.25f}, kBlackened},
          {{0, -0.04f, 0.12f}, {0.035f, 0.12f, 0.05f}, kBlackened}, {{0, 0.02f, -0.12f}, {0.04f, 0.07f, 0.18f}, kBlackened}},
         {0, 0.06f, 0.5f}},
        // 3: marksman rifle with its scope
        {{{{0, 0.04f, 0.12f}, {0.05f, 0.08f, 0.35f}, kOlive}, {{0, 0.06f, 0.55f}, {0.025f, 0.025f, 0.5f}, kBlackened},
          {{0, 0.11f, 0.14f}, {0.045f, 0.045f, 0.25f}, kBlackened}, {{0, 0.02f, -0.13f}, {0.045f, 0.08f, 0.2f}, kOlive}},
         {0, 0.06f, 0.8f}},
        // 4: battle rifle in wood
        {{{{0, 0.05f, 0.3f}, {0.06f, 0.07f, 0.3f}, kWood}, {{0, 0.05f, 0.06f}, {0.05f, 0.08f, 0.2f}, kGunMetal},
          {{0, 0.06f, 0.52f}, {0.025f, 0.025f, 0.18f}, kBlackened}, {{0, -0.05f, 0.1f}, {0.04f, 0.14f, 0.06f}, kGunMetal},
          {{0, 0.02f, -0.13f}, {0.05f, 0.09f, 0.22f}, kWood}},
         {0, 0.06f, 0.62f}},
        // 5: pump shotgun
        {{{{0, 0.06f, 0.3f}, {0.045f, 0.045f, 0.55f}, kBlackened}, {{0, 0.015f, 0.28f}, {0.035f, 0.035f, 0.45f}, kGunMetal},
          {{0, 0.015f, 0.3f}, {0.055f, 0.05f, 0.14f}, kWood}, {{0, 0.04f, 0.0f}, {0.05f, 0.08f, 0.16f}, kGunMetal},
          {{0, 0.01f, -0.15f}, {0.045f, 0.09f, 0.22f}, kWood}},
         {0, 0.06f, 0.58f}},
        // 6: assault rifle: curved magazine and carry handle
        {{{{0, 0.04f, 0.1f}, {0.05f, 0.08f, 0.32f}, kGunMetal}, {{0, 0.06f, 0.38f}, {0.025f, 0.025f, 0.26f}, kBlackened},
          {{0, -0.04f, 0.14f}, {0.035f, 0.08f, 0.05f}, kWood}, {{0, -0.1f, 0.17f}, {0.035f, 0.07f, 0.05f}, kWood},
          {{0, 0.11f, 0.06f}, {0.02f, 0.03f, 0.14f}, kGunMetal}, {{0, 0.02f, -0.13f}, {0.04f, 0.07f, 0.2f}, kWood}},
         {0, 0.06f, 0.52f}},
        // 7: light machine gun: box magazine and bipod
        {{{{0, 0.05f, 0.12f}, {0.08f, 0.1f, 0.4f}, kOlive}, {{0, 0.06f, 0.5f}, {0.04f, 0.04f, 0.45f}, kBlackened},
          {{-0.07f, -0.03f, 0.12f}, {0.1f, 0.1f, 0.1f}, kOlive}, {{0.02f, 0.0f, 0.6f}, {0.012f, 0.012f, 0.2f}, kGunMetal},
          {{-0.02f, 0.0f, 0.6f}, {0.012f, 0.012f, 0.2f}, kGunMetal}, {{0, 0.02f, -0.14f}, {0.05f, 0.09f, 0.2f}, kBlackened}},
         {0, 0.06f, 0.73f}},
    };
    return shapes;
}

}  // namespace

// `eye_frame` has x to the right, y up and z ahead. `recoil` is clamped to 0..1. A negative
// `reload` means none is under way; otherwise it runs from 0 to 1, with the weapon lowest at 0.5,
// and larger values count as finished.
void add_view_weapon(MeshBuilder& mesh, MeshBuilder& glow, const glm::mat4& eye_frame, int slot, double recoil,
                     double reload) {
    const std::vector<WeaponShape>& shapes = weapon_shapes();
    // An unknown slot, such as -1 or 8, shows the sidearm instead of reading outside the list.
    const WeaponShape& shape = shapes[static_cast<std::size_t>(slot >= 0 && slot < static_cast<int>(shapes.size()) ? slot : 0)];
    const float kick = static_cast<float>(std::clamp(recoil, 0.0, 1.0));
    // A reload lowers it and tips the muzzle down, then brings it back.
    const float dip = reload >= 0 ? static_cast<float>(std::sin(glm::pi<double>() * std::min(reload, 1.0))) : 0.0f;
    // Held low and to the right; a shot pushes it back and tips the muzzle up.
    const glm::mat4 held = at(eye_frame, {0.17f, -0.19f + 0.01f * kick - 0.22f * dip, 0.5f - 0.07f * kick});
    // The small yaw points the barrel in towards the middle of the view. Kick and dip add up in
    // one pitch angle, where negative raises the muzzle: full recoil gives -0.12, the middle of a
    // reload +0.6.
    const glm::mat4 grip =
        glm::scale(turned(turned(held, -0.05f, kY), -0.12f * kick + 0.6f * dip, kX), glm::vec3(0.85f));
    for (const Part& part : shape.parts) mesh.box(grip, part.centre, part.size, part.colour, Surface::Plain);
    mesh.box(grip, {0, -0.04f, 0}, {0.07f, 0.07f, 0.1f}, kSkin, Surface::Plain);  // the hand on the grip
    // The flash lasts only while the recoil is above three quarters. A grenade still gets the kick
    // but never a flash.
    if (shape.fires && kick > 0.75f) {
        // The box is 0.1 long and centred 0.05 ahead of the muzzle, so it begins exactly there.
        glow.box(grip, shape.muzzle + glm::vec3(0, 0, 0.05f), {0.09f, 0.09f, 0.1f}, kFlashGlow, Surface::Glow);
        glow.box(grip, shape.muzzle + glm::vec3(0, 0, 0.05f), {0.2f, 0.025f, 0.025f}, kFlashGlow, Surface::Glow);
    }
}

// ---- objectives -----------------------------------------------------------------------

namespace {

// Rests on y = 0, its tracks reaching from the ground to 1.0.
void add_tank(MeshBuilder& mesh, const glm::mat4& m) {
    const glm::vec3 hull{0.33f, 0.37f, 0.22f};
    mesh.box(m, {0, 0.95f, 0}, {3.0f, 0.9f, 5.6f}, hull, Surface::Plain);
    for (const float side : {-1.6f, 1.6f}) {
        mesh.box(m, {side, 0.5f, 0}, {0.7f, 1.0f, 6.0f}, kBlackened * 1.5f, Surface::Plain);
        for (int w = 0; w < 5; ++w)
            mesh.box(m, {side * 1.05f, 0.45f, -2.2f + 1.1f * static_cast<float>(w)}, {0.1f, 0.6f, 0.6f}, kGunMetal,
                     Surface::Plain);
    }
    mesh.box(m, {0, 1.8f, -0.3f}, {2.2f, 0.8f, 2.6f}, hull * 0.9f, Surface::Plain);
    // The gun starts at z 0.8, inside the turret whose front is at 1.0, so the joint is closed.
    mesh.box(m, {0, 1.85f, 2.4f}, {0.22f, 0.22f, 3.2f}, hull * 0.7f, Surface::Plain);
    mesh.box(m, {0.5f, 2.35f, -0.6f}, {0.6f, 0.25f, 0.6f}, hull * 0.8f, Surface::Plain);
}

// `seconds` drives only the two rotors; the rest is fixed to `m`.
void add_helicopter(MeshBuilder& mesh, const glm::mat4& m, double seconds) {
    const glm::vec3 drab{0.26f, 0.31f, 0.22f}, glass{0.16f, 0.22f, 0.32f};
    mesh.box(m, {0, 1.5f, 0}, {1.9f, 1.8f, 4.2f}, drab, Surface::Plain);
    mesh.box(m, {0, 1.6f, 2.4f}, {1.6f, 1.3f, 1.0f}, glass, Surface::Plain);
    mesh.box(m, {0, 1.9f, -4.2f}, {0.4f, 0.45f, 4.4f}, drab, Surface::Plain);
    mesh.box(m, {0, 2.6f, -6.2f}, {0.12f, 1.3f, 0.8f}, drab, Surface::Plain);
    for (const float side : {-0.85f, 0.85f}) {
        mesh.box(m, {side, 0.1f, 0}, {0.1f, 0.1f, 3.6f}, kGunMetal, Surface::Plain);
        // The struts run from the skid's middle at 0.1 up to the belly at 0.6.
        mesh.box(m, {side, 0.35f, 0.8f}, {0.08f, 0.5f, 0.08f}, kGunMetal, Surface::Plain);
        mesh.box(m, {side, 0.35f, -0.8f}, {0.08f, 0.5f, 0.08f}, kGunMetal, Surface::Plain);
    }
    mesh.box(m, {0, 2.55f, 0}, {0.3f, 0.3f, 0.3f}, kGunMetal, Surface::Plain);
    // Wrapped to one turn while still a double, so the blades keep turning smoothly after a long
    // time, when a float would have lost the small steps. Two crossed boxes through the hub make
    // four blades.
    const glm::mat4 rotor = turned(at(m, {0, 2.75f, 0}), static_cast<float>(std::fmod(seconds * 9.0, 6.283185307179586)), kY);
    mesh.box(rotor, {0, 0, 0}, {9.5f, 0.05f, 0.35f}, kBlackened, Surface::Plain);
    mesh.box(rotor, {0, 0, 0}, {0.35f, 0.05f, 9.5f}, kBlackened, Surface::Plain);
    // Set 0.15 to the side, clear of the fin's half width of 0.06, and turned about x so that it
    // spins in the fin's plane.
    const glm::mat4 tail = turned(at(m, {0.15f, 2.6f, -6.2f}), static_cast<float>(std::fmod(seconds * 14.0, 6.283185307179586)), kX);
    mesh.box(tail, {0, 0, 0}, {0.04f, 1.4f, 0.15f}, kBlackened, Surface::Plain);
}

// The truck is built in `m`; the missile and its rail share a second, tilted frame, so changing
// that one angle raises or lowers them together.
void add_missile(MeshBuilder& mesh, const glm::mat4& m) {
    const glm::vec3 truck{0.30f, 0.34f, 0.24f}, white{0.88f, 0.88f, 0.86f}, red{0.78f, 0.14f, 0.10f};
    mesh.box(m, {0, 0.8f, 0}, {2.4f, 0.5f, 8.0f}, truck, Surface::Plain);
    mesh.box(m, {0, 1.6f, 3.2f}, {2.4f, 1.4f, 1.6f}, truck * 0.9f, Surface::Plain);
    for (const float side : {-1.2f, 1.2f})
        for (const float z : {-2.8f, -1.4f, 1.4f, 3.0f})
            mesh.box(m, {side, 0.45f, z}, {0.35f, 0.9f, 0.9f}, kBlackened * 1.5f, Surface::Plain);
    // The missile raised on its rail, nose up and forward.
    const glm::mat4 rail = turned(at(m, {0, 1.3f, -2.0f}), -0.7f, kX);
    // Lengths from here on run along the rail. Tilted about 40 degrees, the nose tip at z 6.3
    // comes out roughly 5.7 above the ground, over the cab.
    mesh.box(rail, {0, 0, 2.5f}, {0.5f, 0.25f, 5.5f}, kGunMetal, Surface::Plain);
    mesh.box(rail, {0, 0.5f, 2.8f}, {0.7f, 0.7f, 5.5f}, white, Surface::Plain);
    // Starts at 5.5, just inside the body that ends at 5.55, so the two join without a seam.
    mesh.box(rail, {0, 0.5f, 5.9f}, {0.5f, 0.5f, 0.8f}, red, Surface::Plain);
    // Two thin plates crossed through the body make four tail fins.
    mesh.box(rail, {0, 0.5f, 0.3f}, {1.5f, 0.08f, 0.6f}, white, Surface::Plain);
    mesh.box(rail, {0, 0.5f, 0.3f}, {0.08f, 1.5f, 0.6f}, white, Surface::Plain);
}

void add_cache(MeshBuilder& mesh, const glm::mat4& m) {
    const glm::vec3 tarp{0.22f, 0.30f, 0.18f};
    mesh.box(m, {-0.8f, 0.5f, 0}, {1.0f, 1.0f, 1.0f}, kWood, Surface::Planks);
    mesh.box(m, {0.4f, 0.5f, 0.2f}, {1.2f, 1.0f, 1.0f}, kWood * 0.9f, Surface::Planks);
    // Its underside is at 1.0, the top of both lower crates, and it bridges the 0.1 gap between
    // them.
    mesh.box(m, {-0.2f, 1.4f, 0.1f}, {1.0f, 0.8f, 0.9f}, kWood * 1.1f, Surface::Planks);
    mesh.box(m, {1.4f, 0.2f, -0.8f}, {0.8f, 0.4f, 0.4f}, kOlive, Surface::Plain);
    mesh.box(m, {1.4f, 0.6f, -0.8f}, {0.8f, 0.4f, 0.4f}, kOlive * 0.9f, Surface::Plain);
    mesh.box(m, {-1.5f, 0.2f, -0.9f}, {0.8f, 0.4f, 0.4f}, kOlive, Surface::Plain);
    mesh.box(m, {0, 1.0f, -1.4f}, {3.4f, 2.0f, 0.05f}, tarp, Surface::Plain);
}

}  // namespace

// The objective's point is taken as ground level, and each model faces +z because the yaw is fixed
// at 0.
void add_objective(MeshBuilder& mesh, const combat::MapObjective& objective, double seconds) {
    const glm::mat4 m = facing({static_cast<float>(objective.at.x), static_cast<float>(objective.at.y),
                                static_cast<float>(objective.at.z)},
                               0);
    // A name that matches none of these, an empty one included, is drawn as the supply cache.
    if (objective.model == "tank") add_tank(mesh, m);
    else if (objective.model == "helicopter") add_helicopter(mesh, m, seconds);
    else if (objective.model == "missile") add_missile(mesh, m);
    else add_cache(mesh, m);
}

// ---- pick-ups, grenades, explosions -----------------------------------------------------

void add_pickup(MeshBuilder& mesh, const PickupSpot& pickup, double seconds) {
    const float t = static_cast<float>(seconds);
    // Moved first and turned second, so it spins about its own centre instead of circling the
    // world's origin. The centre bobs between 0.45 and 0.65 above the spot, and one turn takes
    // about 4.5 s.
    const glm::mat4 m = turned(at(glm::mat4(1), pickup.at + glm::vec3(0, 0.55f + 0.1f * std::sin(t * 2.5f), 0)),
                               std::fmod(t * 1.4f, glm::two_pi<float>()), kY);
    // A kind other than Health is drawn as a grenade.
    if (pickup.kind == PickupSpot::Kind::Health) {
        const glm::vec3 red{0.85f, 0.08f, 0.08f};
        mesh.box(m, {0, 0, 0}, {0.45f, 0.45f, 0.45f}, {0.93f, 0.93f, 0.9f}, Surface::Plain);
        // Each red box is 0.47 long through a cube of 0.45, so its ends stand out by 0.01 on two
        // opposite sides. The first pair makes the crosses on the x sides and the second pair
        // those on the z sides; top and bottom stay white.
        mesh.box(m, {0, 0, 0}, {0.47f, 0.3f, 0.1f}, red, Surface::Plain);
        mesh.box(m, {0, 0, 0}, {0.47f, 0.1f, 0.3f}, red, Surface::Plain);
        mesh.box(m, {0, 0, 0}, {0.1f, 0.3f, 0.47f}, red, Surface::Plain);
        mesh.box(m, {0, 0, 0}, {0.3f, 0.1f, 0.47f}, red, Surface::Plain);
    } else {
        mesh.sphere(m, {0, 0, 0}, 0.18f, kOlive, Surface::Plain);
        mesh.box(m, {0.06f, 0.17f, 0}, {0.05f, 0.12f, 0.04f}, kGunMetal, Surface::Plain);
        mesh.box(m, {-0.02f, 0.2f, 0}, {0.06f, 0.06f, 0.02f}, kGunMetal, Surface::Plain);
    }
}

// `ground` is the point under the object, and `radius` is where the darkening ends.
void add_blob_shadow(MeshBuilder& shadows, glm::vec3 ground, float radius) {
    // A fan of triangles, darkest at the centre and clear (white, for a
    // multiplying blend) at the rim; a little above the ground against
    // depth fighting.
    constexpr int kSegments = 12;
    // The factor at the centre, where the ground keeps 45% of its brightness. Colours are
    // interpolated across the triangle, so halfway out along a spoke it is about 0.73.
    constexpr float kCentreShade = 0.45f;
    const glm::vec3 centre = ground + glm::vec3(0, 0.03f, 0);
    const glm::vec3 up{0, 1, 0}, dark{kCentreShade}, clear{1};
    // Twelve slices of 30 degrees; each one's end angle is the next one's start, so the fan
    // closes.
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kSegments;
        const glm::vec3 p0 = centre + radius * glm::vec3(std::sin(a0), 0, std::cos(a0));
        const glm::vec3 p1 = centre + radius * glm::vec3(std::sin(a1), 0, std::cos(a1));
        // Glow keeps shading off these colours: they are factors for the blend, and lighting would
        // change how dark the shadow is.
        shadows.triangle(centre, p1, p0, up, dark, clear, clear, Surface::Glow);
    }
}

// `at_point` is the centre of the ball, not the ground beneath it.
void add_grenade(MeshBuilder& mesh, glm::vec3 at_point) {
    mesh.sphere(glm::mat4(1), at_point, 0.1f, kOlive * 0.8f, Surface::Plain);
}

// Two spheres about one centre that swell quickly and then fade, worked out from the explosion's
// age alone.
void add_explosion(MeshBuilder& glow, const combat::ExplosionView& explosion) {
    constexpr double kLife = 1.1;
    // Besides ending the effect, this keeps the base of the power below from going negative, which
    // with an exponent of 1.5 would give NaN.
    if (explosion.age < 0 || explosion.age >= kLife) return;
    const float age = static_cast<float>(explosion.age);
    // An explosion without a positive radius is shown with a radius of 3.
    const float radius = static_cast<float>(explosion.radius > 0 ? explosion.radius : 3.0);
    // Opens at 35% of the radius and is full after 0.2 s: for a radius of 4 that is 1.4 at first,
    // 2.7 at 0.1 s and 4 from then on.
    const float size = radius * (0.35f + 0.65f * std::min(1.0f, age / 0.2f));
    // Vertices carry no alpha, so the fade scales the colours towards black. At half its life,
    // 0.55 s, the strength is about 0.35.
    const float strength = std::pow(1.0f - age / static_cast<float>(kLife), 1.5f);
    // Raised by 0.3 of the current size, so the ball climbs as it grows and more of it shows above
    // the ground.
    const glm::vec3 centre{static_cast<float>(explosion.at.x), static_cast<float>(explosion.at.y) + size * 0.3f,
                           static_cast<float>(explosion.at.z)};
    glow.sphere(glm::mat4(1), centre, size, glm::vec3(1.0f, 0.42f, 0.1f) * (0.7f * strength), Surface::Glow);
    glow.sphere(glm::mat4(1), centre, size * 0.55f, glm::vec3(0.6f, 0.45f, 0.2f) * strength, Surface::Glow);
}

}  // namespace client
