#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace services {

// A copy of the player's progress the player keeps, where the platform
// offers one (the browser, whose storage a phone may evict): export hands
// the player a file of the store, import takes one back.
class ProgressBackupService : public engine::Service {
public:
    virtual void export_progress(engine::World& world) = 0;
    virtual void import_progress(engine::World& world) = 0;
};

// The Settings panel's Export progress and Import progress buttons: shown
// only where a ProgressBackupService is.
class ProgressBackupButtons : public engine::Behaviour {
public:
    engine::ObjectRef export_button, import_button;

    void export_progress();
    void import_progress();

    void on_enable() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    ProgressBackupService* service() const;
};

}  // namespace services
