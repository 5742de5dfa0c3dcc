// The page's Export progress and Import progress: the store handed to the
// player as a download (commando-progress-DATE.sqlite3), and a file the
// player picks judged as a launch judges a store before any of it is taken.
// Once what was taken is durable the page loads again, so that every part
// of the game reads the progress it now holds.
#include "web/progress_backup_web.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/engine/progress_file.h"
#include "platform/engine/world.h"

namespace commando::web {

namespace {

constexpr const char* kExported = "/tmp/commando-progress-export.sqlite3";
constexpr const char* kPicked = "/tmp/commando-progress-import.sqlite3";
// A progress file is some tens of KiB; what is far larger is not one, and is
// refused before it is read into the page's memory.
constexpr double kLargestPick = 16 * 1024 * 1024;

class PageProgressBackup;
// The backup an import goes through, while the player picks its file: it
// lives as long as the world it holds (the world owns its services).
PageProgressBackup* importing = nullptr;

// Hands the file to the player as a download, then removes it.
EM_JS(void, commando_download_progress, (const char* path), {
    const file = UTF8ToString(path);
    const bytes = FS.readFile(file);
    FS.unlink(file);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/vnd.sqlite3'}));
    link.download = 'commando-progress-' + new Date().toISOString().substring(0, 10) + '.sqlite3';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
});

// Asks the player for a file; the one picked is written to `path` and
// handed to commando_import_picked_progress with its name.
EM_JS(void, commando_pick_progress_file, (const char* path, double largest), {
    const file = UTF8ToString(path);
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.sqlite3,application/vnd.sqlite3,application/x-sqlite3';
    input.onchange = function() {
        const picked = input.files && input.files[0];
        if (!picked) return;
        if (picked.size > largest) {
            err("commando: " + picked.name + " is not this game's progress (" + picked.size + " bytes, more than " +
                largest + "); nothing was changed");
            return;
        }
        picked.arrayBuffer().then(function(buffer) {
            FS.writeFile(file, new Uint8Array(buffer));
            ccall('commando_import_picked_progress', null, ['string'], [picked.name]);
        }, function(e) { err('commando: ' + picked.name + ' cannot be read (' + e + '); nothing was changed'); });
    };
    input.click();
});

EM_JS(void, commando_reload_page, (), { location.reload(); });

class PageProgressBackup final : public services::ProgressBackupService {
public:
    ~PageProgressBackup() override {
        if (importing == this) importing = nullptr;
    }
    engine::World* world = nullptr;

    void export_progress(engine::World& world) override {
        std::remove(kExported);
        const std::string error = engine::write_progress_file(world.store().values(), kExported);
        if (!error.empty()) {
            std::remove(kExported);
            std::cerr << "commando: the progress cannot be exported: " << error << "\n";
            return;
        }
        commando_download_progress(kExported);
    }
    void import_progress(engine::World& world) override {
        this->world = &world;
        importing = this;
        commando_pick_progress_file(kPicked, kLargestPick);
    }
};

}  // namespace

std::shared_ptr<services::ProgressBackupService> page_progress_backup() {
    return std::make_shared<PageProgressBackup>();
}

}  // namespace commando::web

extern "C" EMSCRIPTEN_KEEPALIVE void commando_import_picked_progress(const char* name) {
    using namespace commando::web;
    if (!importing || !importing->world) return;
    engine::PrefsStore& store = importing->world->store();
    engine::PrefsStore::Ticket ticket = 0;
    const std::string error = engine::import_progress_file(store, kPicked, name, ticket);
    std::remove(kPicked);
    if (!error.empty()) {
        std::cerr << "commando: " << error << "\n";
        return;
    }
    std::cerr << "commando: took the progress of " << name << "; the page loads again once it is saved\n";
    store.when_durable(ticket, [] { commando_reload_page(); });
}
