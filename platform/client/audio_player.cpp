#include "platform/client/audio_player.h"

namespace client {

struct AudioPlayer::Impl {};

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}
AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::open(std::string* /*error*/) { return true; }

void AudioPlayer::update(engine::World& /*world*/) {}

}  // namespace client
