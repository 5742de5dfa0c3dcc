/*
 * Fades the screen by changing the alpha of an image tint over time, in sequences that resume once
 * a frame. The public operations first put a one-colour texture and an image on the fade object,
 * then start a clearing or darkening sequence that finds that image again and drives it. fadeTest
 * skips the preparation and works on whatever image is there. Textures are released at the end of
 * a sequence or, when the object is destroyed earlier, from the list kept in textures_.
 */
#include "transitions/LevelLoadFade.h"

#include <algorithm>

namespace commando {

// ---- starting a fade ----------------------------------------------------------------

void LevelLoadFade::FadeAndLoadLevel(engine::Color color, float fadeLength, bool fadeIn) {
    // The overlay must exist before the sequence starts, because the sequence looks up the image
    // once, at its beginning, and does not search again.
    if (!prepare_overlay(color)) return;
    if (fadeIn)
        start_sequence("DoFadeIn", DoFadeIn(fadeLength, true));
    else
        start_sequence("DoFadeOut", DoFadeOut(fadeLength, true));
}

void LevelLoadFade::FadeTest(engine::Color color, float fadeLength, bool /*fadeIn*/) {
    if (!prepare_overlay(color)) return;
    start_sequence("DoFadeOut_Test", DoFadeOut_Test(fadeLength, true));
}

void LevelLoadFade::fadeTest() { start_sequence("DoFadeIn", DoFadeIn(kFadeTestSeconds, true)); }

bool LevelLoadFade::prepare_overlay(engine::Color color) {
    engine::GameObject* fade = LevelLoadFadeobj.get();
    // Without its object, or while it cannot run a sequence, a fade would
    // only leave a texture behind.
    if (!fade || !is_active_and_enabled()) return false;
    engine::Texture& texture = world().create_texture();
    texture.pixel = color;
    texture.applied = true;
    // Remembered so that on_destroy can release the texture if the sequence is cut short.
    textures_.emplace_back(&texture);
    fade->set_layer(kOverlayLayer);
    engine::Image& image = fade->add_component<engine::Image>();
    fade->position = kOverlayPosition;
    image.texture = &texture;
    // A clearing fade may outlive its scene and still needs its texture there. In exchange, a
    // scene load does not free it, so finish or on_destroy has to.
    texture.survives_scene_loads = true;
    return true;
}

// ---- the timed sequences ---------------------------------------------------------------

void LevelLoadFade::Overlay::set_alpha(double alpha) {
    tint.a = alpha;
    // The image is held by reference and may vanish between frames; the tint is still updated, but
    // nothing is drawn from it.
    if (engine::Image* shown = image.get()) shown->color = tint;
}

// Copies the image's present colour so that later alpha changes keep its red, green and blue. With
// no image the overlay stays empty, and the fade runs its time without showing anything.
LevelLoadFade::Overlay LevelLoadFade::find_overlay() const {
    Overlay overlay;
    if (engine::Image* found = game_object().get_component<engine::Image>()) {
        overlay.image = found;
        overlay.tint = found->color;
    }
    return overlay;
}

double LevelLoadFade::advance(double& t, float fadeLength) const {
    // Callers enter only while t < fadeLength with t starting at 0, so the divisor is above zero.
    // The last frame usually overshoots: t = 2.01 over 2 s gives 1.005, held to 1.
    t += world().delta_time();
    return std::clamp(t / fadeLength, 0.0, 1.0);
}

void LevelLoadFade::finish(const Overlay& overlay, bool destroyTexture) {
    if (engine::GameObject* fade = LevelLoadFadeobj.get()) world().destroy(*fade);
    if (!destroyTexture) return;
    // Reaches the texture through the image, which also covers one that prepare_overlay did not
    // make.
    if (engine::Image* image = overlay.image.get())
        if (engine::Texture* texture = image->texture.get()) world().destroy(*texture);
}

engine::Sequence LevelLoadFade::DoFadeIn(float fadeLength, bool destroyTexture) {
    // A clearing fade carries on into the next scene when one loads meanwhile.
    if (engine::GameObject* fade = LevelLoadFadeobj.get()) fade->mark_survives_scene_loads();
    Overlay overlay = find_overlay();
    // Lasts only when the length is zero or less; otherwise the first pass of the loop replaces it
    // before the sequence first waits.
    overlay.set_alpha(0);
    double t = 0;
    // The wait comes after the alpha is set, so the final value of 0 stays for one frame before
    // the object is removed. For 0.5 s at 0.125 a frame the values are 0.75, 0.5, 0.25 and 0.
    while (t < fadeLength) {
        overlay.set_alpha(1 - advance(t, fadeLength));
        co_await engine::next_frame();
    }
    finish(overlay, destroyTexture);
}

engine::Sequence LevelLoadFade::DoFadeOut(float fadeLength, bool destroyTexture) {
    return Darken(fadeLength, destroyTexture, true);
}

engine::Sequence LevelLoadFade::DoFadeOut_Test(float fadeLength, bool destroyTexture) {
    return Darken(fadeLength, destroyTexture, false);
}

engine::Sequence LevelLoadFade::Darken(float fadeLength, bool destroyTexture, bool reloadScene) {
    // A darkening fade belongs to the scene it was started in.
    Overlay overlay = find_overlay();
    overlay.set_alpha(0);
    double t = 0;
    while (t < fadeLength) {
        overlay.set_alpha(advance(t, fadeLength));
        co_await engine::next_frame();
    }
    // Whatever scene is active now is the one loaded again. This object goes
    // with it, so the steps below then never run; on_destroy releases the
    // texture instead.
    if (reloadScene) world().load_scene(world().active_scene());
    // Reached with the object still alive when no reload was asked for, or when the object was
    // marked to survive scene loads.
    co_await engine::wait_seconds(kHoldSeconds);
    finish(overlay, destroyTexture);
}

void LevelLoadFade::on_destroy() {
    for (const auto& made : textures_)
        if (engine::Texture* texture = made.get()) world().destroy(*texture);
    textures_.clear();
}

// ---- reflection and the template ------------------------------------------------------------

const engine::ClassInfo& LevelLoadFade::reflect() {
    static const engine::ClassInfo info = engine::ClassBuilder<LevelLoadFade>("LevelLoadFade")
                                              .handler("fadeTest", &LevelLoadFade::fadeTest)
                                              .field("LevelLoadFadeobj", &LevelLoadFade::LevelLoadFadeobj)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(LevelLoadFade)

engine::GameObject& make_fade_object(engine::World& world) {
    engine::GameObject& fade = world.create_object("LevelLoadFade");
    // The overlay covers the whole canvas.
    fade.add_component<engine::RectTransform>(engine::Rect{0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
    // The reference has to name this same object, since the overlay is added through it but
    // searched for on the object carrying the behaviour.
    fade.add_component<LevelLoadFade>().LevelLoadFadeobj = &fade;
    return fade;
}

}  // namespace commando
