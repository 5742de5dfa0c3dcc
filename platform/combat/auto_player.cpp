#include "platform/combat/auto_player.h"

namespace combat {

void AutoPlayer::fixed_update() {}

void AutoPlayer::on_disable() {}

}  // namespace combat
