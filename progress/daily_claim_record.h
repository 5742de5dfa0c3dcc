#pragma once

#include "platform/engine/prefs_store.h"
#include "platform/services/daily_rewards_record.h"

namespace commando {

// The daily-rewards calendar's record as the preferences store keeps it.
// Absent keys (a fresh store, or one from before claims were saved) read as
// no claim yet.
services::DailyRewardsRecord read_daily_claim_record(const engine::PrefsStore& store);
// Writes the record (no flush): the claim's grant flushes both together.
void write_daily_claim_record(engine::PrefsStore& store, const services::DailyRewardsRecord& record);

}  // namespace commando
