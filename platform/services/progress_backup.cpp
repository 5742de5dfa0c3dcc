/*
 * Passes presses of the two buttons on to the world's backup service, which it looks up afresh
 * each time instead of keeping a pointer.
 */
#include "platform/services/progress_backup.h"

namespace services {

ProgressBackupService* ProgressBackupButtons::service() const { return world().service<ProgressBackupService>(); }

void ProgressBackupButtons::on_enable() {
    // Decided only on enabling: a service added later leaves the buttons hidden until the next
    // enable.
    const bool offered = service() != nullptr;
    for (const engine::ObjectRef& b : {export_button, import_button}) {
        if (offered) engine::show(b);
        else engine::hide(b);
    }
}

void ProgressBackupButtons::export_progress() {
    // Without a service the press does nothing.
    if (ProgressBackupService* s = service()) s->export_progress(world());
}

void ProgressBackupButtons::import_progress() {
    if (ProgressBackupService* s = service()) s->import_progress(world());
}

const engine::ClassInfo& ProgressBackupButtons::reflect() {
    using P = ProgressBackupButtons;
    // Built once, on the first call; class_info() hands out its address, so it has to outlive that
    // call.
    static const engine::ClassInfo info = engine::ClassBuilder<P>("ProgressBackupButtons")
                                              .handler("export_progress", &P::export_progress)
                                              .handler("import_progress", &P::import_progress)
                                              .build();
    return info;
}

}  // namespace services
