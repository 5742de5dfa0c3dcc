/*
 * Turns running counters of the engine, the sound service and the fight into effects for one
 * frame: each count is compared with the one remembered from the frame before, and a rise starts a
 * cue. listen() resets the frame, sets volume, music and ambience, then runs the source, UI and
 * fight passes, which all add to one cue list through add_cue. The remembered counts move even on
 * frames whose cues are dropped, so one AudioCues object has to see the frames in order.
 */
#include "platform/client/audio_cues.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/sound.h"

namespace client {

namespace {

constexpr float kEnemyShotGain = 0.55f;
constexpr float kFootstepGain = 0.35f;
constexpr float kEnemyFootstepGain = 0.3f;
constexpr float kEmptyClickGain = 0.8f;
constexpr float kHitTickGain = 0.6f;
constexpr float kFarOffLow = 0.2f, kFarOffHigh = 0.45f;

// Several paths may start one effect in a frame (the kit's blast sound and
// its explosion counter): it starts once, at the loudest gain asked.
void add_cue(FrameSound& out, Effect effect, float gain) {
    for (Cue& cue : out.cues)
        if (cue.effect == effect) {
            cue.gain = std::max(cue.gain, gain);
            return;
        }
    out.cues.push_back({effect, gain});
}

// NaN and infinity become silence; std::clamp alone would let a NaN through.
float clamp_gain(double gain) { return std::isfinite(gain) ? static_cast<float>(std::clamp(gain, 0.0, 1.0)) : 0.0f; }

// How far a counter went up since `last`; a counter that went down (a new
// level's fight) starts over without sounding.
std::uint64_t rise(std::uint64_t now, std::uint64_t& last) {
    // From 7 to 9 gives 2. From 9 to 0 gives 0, where the bare unsigned subtraction would wrap to
    // a huge number.
    const std::uint64_t up = now > last ? now - last : 0;
    last = now;
    return up;
}

}  // namespace

std::optional<Effect> effect_for_clip(std::string_view clip) {
    if (clip == "M4_Fire") return Effect::CarbineShot;
    if (clip == "GrenadeBlast") return Effect::Explosion;
    if (clip == "pick") return Effect::Pickup;
    if (clip == "EnemyDeath") return Effect::EnemyDeath;
    if (clip == "PlayerDeath") return Effect::PlayerDeath;
    return std::nullopt;
}

void AudioCues::listen(engine::World& world, FrameSound& out) {
    out.cues.clear();
    out.master_volume = clamp_gain(world.master_volume());
    const auto* service = world.service<services::SoundService>();
    out.music = service ? service->music() : std::nullopt;
    out.music_gain = 1;
    const combat::CombatView view = combat::view_of(world);
    if (!out.music && view.level_number >= 1) {
        out.music = "Battle";
        out.music_gain = kMissionMusicGain;
    }
    out.ambience = view.environment;
    listen_sources(world, out);
    listen_ui(world, out);
    listen_fight(view, world.game_time(), out);
    // The passes above run even on the first frame, because they note the counts; only their cues
    // are thrown away. Music, ambience and volume stay set.
    if (!primed_) {
        primed_ = true;
        out.cues.clear();
    }
}

// Builds a new map each frame rather than updating the old one, so sources that are gone drop out
// of it.
void AudioCues::listen_sources(engine::World& world, FrameSound& out) {
    std::map<const engine::AudioSource*, Heard> now;
    for (engine::AudioSource* source : world.find_components<engine::AudioSource>()) {
        const auto before = sources_.find(source);
        // The Ref tells a source apart from a later one at the same address.
        const int earlier = before != sources_.end() && before->second.source.get() == source ? before->second.plays : 0;
        // A source not met before counts from 0, so one that was created and played between two
        // frames is still heard. Several plays since the last frame make one cue.
        if (source->play_count() > earlier)
            if (const auto effect = effect_for_clip(source->clip)) add_cue(out, *effect, 1.0f);
        now[source] = {engine::Ref<engine::AudioSource>(source), source->play_count()};
    }
    sources_ = std::move(now);
}

void AudioCues::listen_ui(engine::World& world, FrameSound& out) {
    const auto* service = world.service<services::SoundService>();
    if (!service) return;
    for (const auto& [name, plays] : service->all_plays()) {
        // A new name starts at 0, so its first play sounds. Whatever the name, the effect is the
        // same click, at the loudest volume among those that played.
        int& heard = ui_plays_[name];
        if (plays > heard) add_cue(out, Effect::Click, clamp_gain(service->volume(name)));
        heard = plays;
    }
}

void AudioCues::listen_fight(const combat::CombatView& view, double game_time, FrameSound& out) {
    // Enemy shots are watched as one sum. When enemies leave the view and the sum falls, rise()
    // takes the lower sum as its new baseline without a sound.
    std::uint64_t enemy_shots = 0;
    for (const combat::ActorView& enemy : view.enemies) enemy_shots += enemy.shots_fired;
    // Kept apart from primed_, since listen_fight can be called without listen() and then needs a
    // first frame of its own.
    const bool primed = fight_primed_;
    fight_primed_ = true;
    // Every rise is taken before the primed test, because rise() also moves its baseline. Inside
    // the test, counts from before the first frame would sound on the second.
    const bool shot = rise(view.player.shots_fired, shots_) > 0;
    const bool clicked = rise(view.player.dry_fires, dry_fires_) > 0;
    const bool hit = rise(view.player.marked_hits, hits_) > 0;
    const bool enemy_shot = rise(enemy_shots, enemy_shots_) > 0;
    const bool exploded = rise(view.explosions_total, explosions_) > 0;
    const bool picked = rise(view.pickups_total, pickups_) > 0;
    if (primed) {
        if (shot) add_cue(out, shot_for_slot(view.player.weapon_slot), 1.0f);
        if (clicked) add_cue(out, Effect::EmptyClick, kEmptyClickGain);
        if (hit) add_cue(out, Effect::HitTick, kHitTickGain);
        if (enemy_shot) add_cue(out, Effect::EnemyShot, kEnemyShotGain);
        if (exploded) add_cue(out, Effect::Explosion, 1.0f);
        if (picked) add_cue(out, Effect::Pickup, 1.0f);
    }
    listen_steps(view, game_time, primed, out);
    listen_enemy_steps(view, primed, out);
    listen_far_off(view, game_time, primed, out);
}

void AudioCues::listen_steps(const combat::CombatView& view, double game_time, bool primed, FrameSound& out) {
    // A step as the player sets off, then one every kStepSeconds of game
    // time while they keep moving (none while paused).
    if (!view.player.present || !view.player.moving) {
        // With no due time left, the next move sounds a step at once.
        next_step_.reset();
        return;
    }
    if (!next_step_ || game_time >= *next_step_) {
        if (primed) add_cue(out, Effect::Footstep, kFootstepGain);
        // A slightly late frame keeps the beat: a step due at 10.00 and seen at 10.05 puts the
        // next at 10.42, not 10.47. After a gap of a whole step or more the beat starts again from
        // now, so missed steps don't pile up.
        next_step_ = (next_step_ && game_time - *next_step_ < kStepSeconds ? *next_step_ : game_time) + kStepSeconds;
    }
}

// Each running enemy within earshot steps every kEnemyStepSeconds of its
// run, quieter the farther it is.
void AudioCues::listen_enemy_steps(const combat::CombatView& view, bool primed, FrameSound& out) {
    // Enemies are matched by their place in the list. A new entry starts at -1, which lets step 0
    // sound as soon as its run begins.
    enemy_steps_.resize(view.enemies.size(), -1);
    for (std::size_t i = 0; i < view.enemies.size(); ++i) {
        const combat::ActorView& enemy = view.enemies[i];
        long& heard = enemy_steps_[i];
        if (enemy.pose != combat::ActorView::Pose::Walk) {
            heard = -1;
            continue;
        }
        // 0.7 seconds into a run gives floor(0.7 / 0.33) = 2. Steps passed within one frame sound
        // as one.
        const long steps = static_cast<long>(std::floor(std::max(0.0, enemy.pose_seconds) / kEnemyStepSeconds));
        if (steps <= heard) continue;
        // Noted before the distance test, so an enemy that comes into earshot doesn't sound a step
        // it took farther away.
        heard = steps;
        // Distance over the ground, height left out. At 10 metres the gain is 0.3 * (1 - 10 / 25)
        // = 0.18.
        const double metres = std::hypot(enemy.feet.x - view.player.eye.x, enemy.feet.z - view.player.eye.z);
        if (primed && view.player.present && metres < kEnemyStepsHeard)
            add_cue(out, Effect::Footstep, kEnemyFootstepGain * clamp_gain(1 - metres / kEnemyStepsHeard));
    }
}

// Now and then, in a level, a burst of gunfire far off.
void AudioCues::listen_far_off(const combat::CombatView& view, double game_time, bool primed, FrameSound& out) {
    if (view.environment == 0) {
        next_far_off_.reset();
        return;
    }
    // A draw of 0.5 waits 6 + 9 * 0.5 = 10.5 seconds.
    const auto wait = [this] { return kDistantGunfireMin + (kDistantGunfireMax - kDistantGunfireMin) * draw(); };
    if (!next_far_off_) next_far_off_ = game_time + wait();
    if (game_time < *next_far_off_) return;
    if (primed) add_cue(out, Effect::DistantGunfire, kFarOffLow + (kFarOffHigh - kFarOffLow) * static_cast<float>(draw()));
    // Counted from now and not from the due time, so a long gap brings one burst and no backlog.
    next_far_off_ = game_time + wait();
}

// A 32-bit xorshift: from a nonzero seed the state never becomes 0, where it would stick. Dividing
// by 2^32 keeps the result below 1.
double AudioCues::draw() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<double>(random_) / 4294967296.0;
}

}  // namespace client
