#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace commando {

// Darkens or clears the whole screen with one colour over a given time. It
// sits on a fade object that the combat kit copies afresh for every fade;
// each fade runs by itself and removes its object and texture when it ends.
class LevelLoadFade : public engine::Behaviour {
public:
    // Layer and place of the overlay: the screen's centre, in front of every
    // other screen-space image.
    static constexpr int kOverlayLayer = 14;
    static constexpr engine::Vec3 kOverlayPosition{0.5, 0.5, 1000};
    // What the darkening fades wait, black, before they end.
    static constexpr double kHoldSeconds = 1;
    // fadeTest's clearing length.
    static constexpr float kFadeTestSeconds = 2;

    // The fade object: gets the overlay and is destroyed when the fade ends.
    // It must be the object carrying this behaviour.
    engine::ObjectRef LevelLoadFadeobj;

    // Prepares the overlay, then clears the screen (fadeIn) or darkens it
    // and loads the active scene again.
    void FadeAndLoadLevel(engine::Color color, float fadeLength, bool fadeIn);
    // Prepares the overlay, then darkens the screen, holds it black and
    // removes the overlay; loads nothing. fadeIn is not read.
    void FadeTest(engine::Color color, float fadeLength, bool fadeIn);
    // Clears over 2 s an overlay that is already on this object.
    void fadeTest();

    // A fade object taken away early (its scene replaced) still releases
    // the textures it made.
    void on_destroy() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    bool prepare_overlay(engine::Color color);
    engine::Sequence DoFadeIn(float fadeLength, bool destroyTexture);
    engine::Sequence DoFadeOut(float fadeLength, bool destroyTexture);
    engine::Sequence DoFadeOut_Test(float fadeLength, bool destroyTexture);
    // The two darkening fades: darken, optionally load the active scene
    // again, hold black, end.
    engine::Sequence Darken(float fadeLength, bool destroyTexture, bool reloadScene);
    // Shared by the sequences: the overlay found on this object, with its tint.
    struct Overlay {
        engine::Ref<engine::Image> image;
        engine::Color tint;
        void set_alpha(double alpha);
    };
    Overlay find_overlay() const;
    // One frame of a fade: t grows by this frame's game time; returns
    // t / fadeLength held within 0 and 1.
    double advance(double& t, float fadeLength) const;
    void finish(const Overlay& overlay, bool destroyTexture);

    std::vector<engine::Ref<engine::Texture>> textures_;  // made by this fade
};

// The fade template: a fresh, unspawned fade object carrying LevelLoadFade,
// whose LevelLoadFadeobj names that same object.
engine::GameObject& make_fade_object(engine::World& world);

}  // namespace commando
